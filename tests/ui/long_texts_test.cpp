// Texts of megabytes (a tag, a lyric line) in the skinned controls: what is laid out and drawn
// stays within what a screen can show, whatever the text's length and however wide the control,
// while the control keeps the whole text.
#include <gtest/gtest.h>

#include <QPaintEngine>
#include <QPainter>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/label_ex.h"
#include "platform/ui/shown_text.h"
#include "platform/ui/skin.h"
#include "platform/ui/superlistbox_ex.h"
#include "tests/ui/ui_test_support.h"

namespace tavu::ui {
namespace {

// A paint device that keeps the texts painted on it and draws nothing.
class TextRecorder : public QPaintDevice {
 public:
  explicit TextRecorder(QSize size) : size_(size) {}
  ~TextRecorder() override = default;  // QPaintDevice's destructor requires no active painter

  const std::vector<QString>& texts() const { return engine_.texts; }
  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return size_.width();
      case PdmHeight:
        return size_.height();
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return QPaintDevice::metric(metric);
    }
  }

 private:
  struct Engine : QPaintEngine {
    Engine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override {
      texts.push_back(item.text());
    }
    Type type() const override { return User; }
    std::vector<QString> texts;
  };

  QSize size_;
  mutable Engine engine_;
};

// Far wider than any screen: an ellipsis alone would let the whole text through.
constexpr int kWide = 1'000'000;
constexpr int kHigh = 30;

TEST(LongTexts, OnlyWhatAScreenCanShowIsLaidOutAndTheControlKeepsItAll) {
  struct Text {
    const char* name;
    std::string unit;  // repeated to 10 MB
  };
  const Text texts[] = {{"ascii", "a"}, {"chinese", "汉"}, {"beyond the BMP", "\U0001F3B5"}};

  auto host = test::make_host(300, 100);
  auto* label = new LabelEx(host.get(), "标签", {0, 0, kWide, kHigh});
  auto* list = new SuperlistboxEx(host.get(), "列表", {0, 0, kWide, 200});
  list->insert_column(1, kWide, "歌曲名", ColumnKind::text);
  list->append_row();

  // Each way a text reaches the screen: the bare drawing helper, a label and a list cell.
  struct Painter {
    const char* name;
    std::function<void(const std::string&, TextRecorder&)> paint;
    std::function<std::string()> stored;
  };
  std::string direct;
  const Painter painters[] = {
      {"draw_skin_text",
       [&](const std::string& text, TextRecorder& to) {
         direct = text;
         QPainter painter(&to);
         draw_skin_text(painter, QRect(0, 0, kWide, kHigh), Qt::AlignLeft, text);
       },
       [&] { return direct; }},
      {"label",
       [&](const std::string& text, TextRecorder& to) {
         label->set_caption(text);
         label->render(&to);
       },
       [&] { return label->caption(); }},
      {"list cell",
       [&](const std::string& text, TextRecorder& to) {
         list->set_cell_text(1, 1, text);
         list->render(&to);
       },
       [&] { return list->cell_text(1, 1); }},
  };

  for (const Text& t : texts) {
    std::string text;
    while (text.size() < 10'000'000) text += t.unit;
    for (const Painter& p : painters) {
      SCOPED_TRACE(std::string(t.name) + " in " + p.name);
      TextRecorder recorder(QSize(kWide, 200));
      p.paint(text, recorder);
      // Qt hands a text to the engine in pieces of a few thousand characters, so what counts is
      // their sum: the text and its halo of eight are drawn nine times.
      qsizetype drawn = 0;
      for (const QString& piece : recorder.texts()) {
        if (!piece.startsWith(QString::fromStdString(t.unit))) continue;  // the header
        drawn += piece.size();
        EXPECT_FALSE(piece.back().isHighSurrogate());  // whole characters
      }
      EXPECT_LE(drawn, 9 * kShownTextLimit);
      EXPECT_GE(drawn, 9 * (kShownTextLimit - 1));  // cut there, not shortened further
      EXPECT_EQ(p.stored(), text);
    }
  }
}

}  // namespace
}  // namespace tavu::ui
