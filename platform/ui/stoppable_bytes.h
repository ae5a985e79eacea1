// Picture bytes read by a decoder through a device that can be told to fail: a decoder reads its
// input as it goes, so a failed read ends a decode that is no longer wanted at its next read.
#pragma once

#include <QIODevice>
#include <functional>

#include "platform/runtime/bytes.h"

namespace tavu::ui {

// Reads `bytes`, which must outlive it; every read fails once `stopped` returns true. Not a
// QBuffer on purpose: Qt's decoders take a QBuffer's bytes whole, bypassing its reads.
class StoppableBytes : public QIODevice {
 public:
  StoppableBytes(const ByteSet& bytes, std::function<bool()> stopped);

  bool isSequential() const override { return false; }
  qint64 size() const override;

 protected:
  qint64 readData(char* data, qint64 max_size) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  const ByteSet& bytes_;
  std::function<bool()> stopped_;
};

}  // namespace tavu::ui
