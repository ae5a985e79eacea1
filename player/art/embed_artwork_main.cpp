// tavu-embed-artwork OUTPUT.cpp: writes the player's artwork files (artwork_files.h) as constant
// byte arrays in a C++ source, the table that embedded_artwork.h declares. Run by the build.
#include <cstdio>
#include <fstream>

#include "player/art/artwork_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  const std::vector<tavu::ArtworkFile> files = tavu::make_artwork_files();
  std::ofstream out(argv[1], std::ios::binary);
  out << "// Made by tavu-embed-artwork from the drawing code in player/art/.\n"
      << "#include \"player/art/embedded_artwork.h\"\n\nnamespace tavu {\n\nnamespace {\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    out << "\nconstexpr unsigned char k" << i << "[] = {";
    for (std::size_t b = 0; b < files[i].bytes.size(); ++b) {
      out << (b % 24 == 0 ? "\n    " : " ") << static_cast<unsigned>(files[i].bytes[b]) << ",";
    }
    out << "\n};\n";
  }
  out << "\n}  // namespace\n\nconst EmbeddedFile kEmbeddedArtwork[] = {\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    out << "    {\"" << files[i].name << "\", k" << i << ", sizeof k" << i << "},\n";
  }
  out << "};\nconst std::size_t kEmbeddedArtworkCount = " << files.size()
      << ";\n\n}  // namespace tavu\n";
  out.close();
  return out ? 0 : 1;
}
