"""The parts of the player's benchmark, bench/player_bench.py."""
