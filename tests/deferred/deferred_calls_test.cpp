// The program's calls into the deferred layers' module, linked as the program links them: nothing
// is loaded until a call needs the module, the calls then reach the layers, and a missing module
// leaves the program without sound, lengths and downloads but running.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/audio/audio_library.h"
#include "platform/deferred/deferred_loader.h"
#include "platform/media/media_play.h"
#include "platform/net/http_get.h"
#include "tests/support/child_process.h"
#include "tests/support/encoders.h"
#include "tests/support/local_http_server.h"
#include "tests/support/mapped_files.h"
#include "tests/support/temp_file.h"

namespace tavu {
namespace {

TEST(DeferredLayers, LoadOnFirstNeedAndServeTheProgram) {
  test::TempDir folder;
  const std::string song = (folder.path() / "tone.flac").string();
  ASSERT_TRUE(test::make_tone(song, 3));
  test::LocalHttpServer server([](httplib::Server& routes) {
    routes.Get("/lrc", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("[00:01.00]line", "text/plain");
    });
  });

  // Without the module: no sound, no length, no download, and no crash.
  EXPECT_TRUE(test::passes_in_child_within(20, [&] {
    const ScopedSeam module_path(deferred_module_path_seam,
                                 (folder.path() / "missing.so").string());
    return BASS_Init(0, 44100, 0, nullptr, nullptr) == 0 && media_length_seconds(song) == 0 &&
           http_get(server.root() + "/lrc").empty() && deferred_layers_if_loaded() == nullptr;
  }));

  const ScopedSeam module_path(deferred_module_path_seam, std::string(TAVU_DEFERRED_MODULE_PATH));
  // Stream calls before any start fail as the layer's own would, and load nothing.
  EXPECT_EQ(BASS_StreamCreateFile(0, song, 0, 0, 0), 0u);
  EXPECT_EQ(BASS_ChannelSetAttributes(0, 0, 50, -101), 0);
  EXPECT_EQ(BASS_ChannelGetPosition(1), -1);
  EXPECT_EQ(BASS_Free(), 0);
  EXPECT_EQ(BASS_PluginLoad(folder.path() / "bass_ape.dll"), 0u);
  EXPECT_FALSE(test::mapped("tavu-deferred"));
  EXPECT_FALSE(test::mapped("libavformat"));

  // The length query loads the module and FFmpeg with it.
  EXPECT_EQ(media_length_seconds(song), 3);
  EXPECT_TRUE(test::mapped("tavu-deferred"));
  EXPECT_TRUE(test::mapped("libavformat"));
  EXPECT_EQ(http_get(server.root() + "/lrc"), to_bytes("[00:01.00]line"));

  ASSERT_EQ(BASS_Init(0, 44100, 0, nullptr, nullptr), 1);  // the null output
  const StreamHandle stream = BASS_StreamCreateFile(0, song, 0, 0, 0);
  ASSERT_NE(stream, 0u);
  EXPECT_EQ(BASS_ChannelGetLength(stream), 3 * 44100 * 4);
  EXPECT_EQ(BASS_ChannelSetAttributes(stream, 0, 40, -101), 1);
  EXPECT_EQ(BASS_ChannelPlay(stream, 1), 1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (BASS_ChannelGetPosition(stream) <= 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GT(BASS_ChannelGetPosition(stream), 0);
  EXPECT_EQ(BASS_ChannelPause(stream), 1);
  EXPECT_EQ(BASS_ChannelSetPosition(stream, 44100 * 4), 1);
  EXPECT_EQ(BASS_ChannelGetPosition(stream), 44100 * 4);
  EXPECT_EQ(BASS_ChannelStop(stream), 1);
  EXPECT_EQ(BASS_StreamFree(stream), 1);
  EXPECT_EQ(BASS_Free(), 1);
}

}  // namespace
}  // namespace tavu
