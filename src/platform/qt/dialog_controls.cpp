#include "platform/qt/dialog_controls.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <limits>

#include "platform/qt/qt_text.h"
#include "platform/qt/swatch_picker.h"
#include "platform/qt/window_base.h"

namespace qt {

namespace {

using platform::String;
using platform::TColor;

// Each peer holds a guarded pointer: the widget belongs to its window.

// A label, edit box or button: its text is the widget's text property.
template <class Widget>
class TextPeer : public InertControl {
 public:
  explicit TextPeer(Widget* w) : w_(w) {}
  void SetText(const String& text) override {
    if (w_) w_->setText(ToQString(text));
  }
  String Text() const override { return w_ ? FromQString(w_->text()) : String(); }

 private:
  QPointer<Widget> w_;
};

class TrackBarPeer : public InertControl {
 public:
  explicit TrackBarPeer(QSlider* w) : w_(w) {}
  void SetPosition(int position) override {
    if (w_) w_->setValue(position);  // QSlider clamps into its range
  }
  int Position() const override { return w_ ? w_->value() : 0; }

 private:
  QPointer<QSlider> w_;
};

class ColorPickerPeer : public InertControl {
 public:
  explicit ColorPickerPeer(SwatchPicker* w) : w_(w) {}
  void ShowColorGrid(const platform::ColorGridView& grid) override {
    if (w_) w_->SetGrid(grid);
  }
  bool OpenColorDialog(TColor initial, TColor& chosen) override {
    return w_ && w_->OpenColorDialog(initial, chosen);
  }

 private:
  QPointer<SwatchPicker> w_;
};

Qt::Alignment ToQt(base::TAlignment a) {
  switch (a) {
    case base::TAlignment::taRightJustify: return Qt::AlignRight | Qt::AlignTop;
    case base::TAlignment::taCenter: return Qt::AlignHCenter | Qt::AlignTop;
    default: return Qt::AlignLeft | Qt::AlignTop;
  }
}

}  // namespace

QFont ToQFont(const base::TFontSpec& info, const QFont& base) {
  QFont font = base;
  const QString family = ToQString(info.Name);
  font.setFamily(family);
  font.setStyleHint(QFont::SansSerif);
  // The layout's texts were fitted to Tahoma; the usual stand-ins (DejaVu Sans, Liberation
  // Sans) run wider, so a narrower cut keeps captions such as "Tastenkombination" whole.
  if (!QFontDatabase::hasFamily(family)) font.setStretch(QFont::SemiCondensed);
  // Negative heights are character heights in pixels at 96 dpi, i.e. Qt's logical pixels.
  if (info.Height != 0) font.setPixelSize(info.Height < 0 ? -info.Height : info.Height);
  return font;
}

CreatedControl CreateDialogControl(QWidget* parent, const platform::ControlInfo& info,
                                   platform::ControlEvents* events) {
  CreatedControl made;
  const QString text = ToQString(info.text);
  switch (info.kind) {
    case platform::ControlKind::Label: {
      auto* w = new QLabel(text, parent);
      w->setAlignment(ToQt(info.alignment));
      w->setFocusPolicy(Qt::NoFocus);
      made = {std::make_unique<TextPeer<QLabel>>(w), w};
      break;
    }
    case platform::ControlKind::Edit: {
      auto* w = new QLineEdit(parent);
      // NOTE: QLineEdit cuts its text at 32767 characters unless told otherwise; a stored
      // value must come back whole.
      w->setMaxLength(std::numeric_limits<int>::max());
      w->setText(text);
      made = {std::make_unique<TextPeer<QLineEdit>>(w), w};
      break;
    }
    case platform::ControlKind::Button: {
      auto* w = new QPushButton(text, parent);
      QObject::connect(w, &QPushButton::clicked, [events] {
        if (events) events->OnClick();
      });
      made = {std::make_unique<TextPeer<QPushButton>>(w), w};
      break;
    }
    case platform::ControlKind::TrackBar: {
      auto* w = new QSlider(Qt::Horizontal, parent);
      w->setRange(info.min, info.max);
      w->setValue(info.position);
      w->setTickPosition(QSlider::TicksBelow);
      w->setTickInterval(std::max(1, (info.max - info.min) / 16));
      w->setPageStep(std::max(1, (info.max - info.min) / 5));
      made = {std::make_unique<TrackBarPeer>(w), w};
      break;
    }
    case platform::ControlKind::ColorPicker: {
      auto* w = new SwatchPicker(parent, info.flatColor, events);
      w->SetGrid(info.colorGrid);
      made = {std::make_unique<ColorPickerPeer>(w), w};
      break;
    }
  }
  made.widget->setObjectName(ToQString(info.name));
  made.widget->setFont(ToQFont(info.font, made.widget->font()));
  made.widget->setGeometry(info.bounds.Left, info.bounds.Top, info.bounds.Width,
                           info.bounds.Height);
  if (info.tabOrder < 0 && info.kind != platform::ControlKind::Label)
    made.widget->setFocusPolicy(Qt::ClickFocus);
  made.widget->show();
  return made;
}

}  // namespace qt
