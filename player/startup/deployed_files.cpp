#include "player/startup/deployed_files.h"

#include "platform/runtime/files.h"

namespace tavu {

const ByteSet& user_file_bytes() {
  // "[记忆音量]\r\n大小=\r\n[频谱设置]\r\n颜色=16776960\r\n密度=2\r\n" in GBK.
  static const ByteSet bytes = to_bytes(
      "[\xBC\xC7\xD2\xE4\xD2\xF4\xC1\xBF]\r\n"
      "\xB4\xF3\xD0\xA1=\r\n"
      "[\xC6\xB5\xC6\xD7\xC9\xE8\xD6\xC3]\r\n"
      "\xD1\xD5\xC9\xAB=16776960\r\n"
      "\xC3\xDC\xB6\xC8=2\r\n");
  return bytes;
}

bool deploy_user_file(const std::string& folder) {
  return file_save(folder + "/" + kUserFileName, user_file_bytes());
}

void remove_user_file(const std::string& folder) {
  file_remove(folder + "/" + kUserFileName);
}

}  // namespace tavu
