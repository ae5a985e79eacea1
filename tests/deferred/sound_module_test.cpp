// The program's own sound module: only the one built with it is taken, told by its file before
// any of it is loaded; without it the player stays mute, says why on standard error and tells the
// user once, when the first song should play. Loading it ahead of need takes a thread of its own,
// and once the shut-down has begun nothing loads it.
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>

#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/deferred/deferred_loader.h"
#include "platform/mixer/system_mixer.h"
#include "platform/runtime/user_folders.h"
#include "platform/ui/message_box.h"
#include "player/playback/playback.h"
#include "player/startup/startup.h"
#include "player/state.h"
#include "player/windows/main_window.h"
#include "tests/support/fake_system_mixer.h"
#include "tests/support/mapped_files.h"
#include "tests/support/temp_file.h"

namespace tavu {
namespace {

// An ELF file of this machine's kind with one note segment holding a build id note, after `lie`
// has changed what its headers say.
using Lie = std::function<void(ElfW(Ehdr)&, ElfW(Phdr)&, ElfW(Nhdr)&)>;
ByteSet lying_elf(const Lie& lie) {
  ElfW(Ehdr) header{};
  std::memcpy(header.e_ident, ELFMAG, SELFMAG);
  header.e_ident[EI_CLASS] = sizeof(ElfW(Addr)) == 8 ? ELFCLASS64 : ELFCLASS32;
  header.e_ident[EI_DATA] = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
  header.e_ident[EI_VERSION] = EV_CURRENT;
  header.e_type = ET_DYN;
  header.e_version = EV_CURRENT;
  header.e_phoff = sizeof header;
  header.e_ehsize = sizeof header;
  header.e_phentsize = sizeof(ElfW(Phdr));
  header.e_phnum = 1;
  const char name[4] = "GNU";
  const unsigned char id[20] = {1, 2, 3};
  ElfW(Nhdr) note{sizeof name, sizeof id, NT_GNU_BUILD_ID};
  ElfW(Phdr) segment{};
  segment.p_type = PT_NOTE;
  segment.p_offset = sizeof header + sizeof segment;
  segment.p_filesz = sizeof note + sizeof name + sizeof id;
  segment.p_align = 4;
  lie(header, segment, note);
  ByteSet bytes;
  const auto add = [&bytes](const void* part, std::size_t size) {
    const auto* first = static_cast<const std::uint8_t*>(part);
    bytes.insert(bytes.end(), first, first + size);
  };
  add(&header, sizeof header);
  add(&segment, sizeof segment);
  add(&note, sizeof note);
  add(name, sizeof name);
  add(id, sizeof id);
  return bytes;
}

// With the module at `module`, whether the first start of the sound leaves the player mute and
// tells the user once, and a later start does not tell again.
bool mute_and_told_once(const std::string& module, const std::string& program_folder) {
  static test::FakeSystemMixer mixer;
  static std::vector<std::pair<std::string, std::string>> messages;
  messages.clear();
  const ScopedSeam module_path(deferred_module_path_seam, module);
  const ScopedSeam folder(program_folder_seam, program_folder);
  const ScopedSeam stand_in(system_mixer_seam, []() -> SystemMixer& { return mixer; });
  const ScopedSeam answerer(ui::message_box_answerer_seam,
                            [](const std::string& text, const std::string& title) {
                              messages.emplace_back(text, title);
                            });
  ensure_audio_output();  // the first song of the run
  const std::string failure = deferred_layers_failure();
  const bool told = messages.size() == 1 && messages[0].second == "提示" &&
                    messages[0].first.find(failure) != std::string::npos;
  free_audio_output();
  ensure_audio_output();
  return deferred_layers_if_loaded() == nullptr && failure.find(module) != std::string::npos &&
         told && messages.size() == 1;
}

// Each case runs in a new process (the death-test child re-runs the binary), where no module has
// been loaded yet.
class SoundModule : public ::testing::Test {
 protected:
  SoundModule() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(SoundModule, AMissingOrForeignModuleLeavesThePlayerMuteAndSaysSoOnce) {
  test::TempDir folder;
  // Whatever may lie where the module should be: nothing, another build's module, files that are
  // no module at all or lie about their parts, and this build's module cut short.
  std::vector<std::string> modules = {(folder.path() / "missing.so").string(),
                                      TAVU_OTHER_BUILD_MODULE_PATH,
                                      folder.write("empty.so", {}),
                                      folder.write("zeros.so", ByteSet(4096, 0)),
                                      folder.write("text.so", to_bytes("not a module\n")),
                                      folder.path().string()};
  const std::string fifo = (folder.path() / "fifo.so").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  modules.push_back(fifo);
  std::ifstream built(TAVU_DEFERRED_MODULE_PATH, std::ios::binary);
  ByteSet start(4096);
  built.read(reinterpret_cast<char*>(start.data()), static_cast<std::streamsize>(start.size()));
  modules.push_back(folder.write("cut_short.so", start));
  const std::vector<std::pair<std::string, Lie>> lies = {
      {"table_past_the_end.so",
       [](ElfW(Ehdr) & header, ElfW(Phdr)&, ElfW(Nhdr)&) { header.e_phoff = UINT64_MAX - 8; }},
      {"more_segments_than_bytes.so",
       [](ElfW(Ehdr) & header, ElfW(Phdr)&, ElfW(Nhdr)&) { header.e_phnum = 0xffff; }},
      {"notes_past_the_end.so",
       [](ElfW(Ehdr)&, ElfW(Phdr) & segment, ElfW(Nhdr)&) {
         segment.p_filesz = UINT64_MAX - segment.p_offset + 2;
       }},
      {"name_past_the_notes.so",
       [](ElfW(Ehdr)&, ElfW(Phdr)&, ElfW(Nhdr) & note) { note.n_namesz = 0xffffffff; }},
      {"id_past_the_notes.so",
       [](ElfW(Ehdr)&, ElfW(Phdr)&, ElfW(Nhdr) & note) { note.n_descsz = 0xfffffffc; }},
  };
  for (const auto& [name, lie] : lies) modules.push_back(folder.write(name, lying_elf(lie)));

  for (const std::string& module : modules) {
    // One line on standard error, and nothing else; nothing of the file ran.
    EXPECT_EXIT(std::exit(mute_and_told_once(module, folder.path().string()) &&
                                  std::getenv("TAVU_OTHER_BUILD_MODULE_LOADED") == nullptr
                              ? 0
                              : 1),
                ::testing::ExitedWithCode(0),
                "^tavu: no sound, media lengths or downloads: [^\n]*\n$")
        << module;
  }
}

TEST_F(SoundModule, ThisBuildsModuleLoadsOnAThreadOfItsOwn) {
  EXPECT_EXIT(
      {
        const ScopedSeam module_path(deferred_module_path_seam,
                                     std::string(TAVU_DEFERRED_MODULE_PATH));
        load_deferred_layers_in_background().join();
        std::exit(deferred_layers_if_loaded() != nullptr && deferred_layers_failure().empty() ? 0
                                                                                              : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Shuts the player down while the preload waits for its first tick: whether nothing was loaded
// then, nor can be afterwards.
bool nothing_loads_after_shut_down() {
  const ScopedSeam module_path(deferred_module_path_seam, std::string(TAVU_DEFERRED_MODULE_PATH));
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int argc = 1;
  char name[] = "deferred_tests";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  MainWindow& m = load_main_window();
  preload_sound_when_idle(m);  // the list is full: its first tick loads
  g_volume_wanted = 50;        // a fade of fifty 10 ms steps, far longer than a tick
  shut_down_player();
  end_sound_preload();  // waits for a load the timer may have started
  return !load_deferred_layers_in_background().joinable() && load_deferred_layers() == nullptr &&
         !test::mapped("tavu-deferred") && deferred_layers_failure().empty();
}

// The preload's timer may fire while the fade-out dispatches events, after the shut-down has
// waited for the preload: it then loads nothing, nor does anything later.
TEST_F(SoundModule, NothingLoadsOnceTheShutDownHasBegun) {
  EXPECT_EXIT(std::exit(nothing_loads_after_shut_down() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tavu
