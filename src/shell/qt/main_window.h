// The main window (TForm1): the bezel picture with the LCD set into it, the
// eight key areas, the alarm lamp, the menu bar and Timer1. Its handlers
// forward to the toolkit-free behaviour in shell/forms.
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <optional>

#include "shell/forms/main_form.h"

class QAction;
class QActionGroup;
class QKeyEvent;
class QLabel;
class QMenu;
class QTimer;

namespace kelva {

class BezelPicture;
class KeyArea;
class LampShape;
class LcdView;
class QtHost;
class TForm6;
class TForm7;
class TForm8;
class TForm9;

// The bezel key (tag 0..7) a keyboard key stands for, or -1.
int KeyTagForQtKey(int qtKey);
// "F1, M": the keyboard keys of a bezel key, as the system names them.
QString KeyboardKeysText(int tag);

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(QtHost& host);
  ~TForm1() override;

  // The creation handler: the start-up sequence, then the caption and the
  // Development menu it decided.
  void FormCreate();

  LcdView* Image2() const { return image2_; }
  LampShape* Shape11() const { return shape11_; }
  KeyArea* KeyAreaForTag(int tag) const;
  QTimer* Timer1() const { return timer1_; }
  // The panel designer dialog, created hidden with the main window.
  TForm8* Form8() const { return form8_; }
  // The port selection dialog, created hidden with the main window.
  TForm6* Form6() const { return form6_; }
  TForm9* Form9() const { return form9_; }
  // Polls the USB line every 10 ms while it carries the link.
  QTimer* Timer4() const { return timer4_; }
  QTimer* Timer2() const { return timer2_; }
  QTimer* Timer3() const { return timer3_; }
  TForm7* Form7() const { return form7_; }

  // The menu action of a handler name, or nullptr.
  QAction* MenuAction(const char* handler) const;
  // The LCD at the zoom shown: picture widget, bezel, lamp and key areas.
  void ApplyZoom();
  // The status bar's fields, shown as the program's state is now.
  void RefreshStatus();
  // Puts each window where sm.ini says it was (kept on a screen), or, on a
  // first start, picks 2x when the screen has room for it.
  void RestorePlaces();
  // Notes where each window is, for sm.ini.
  void CapturePlaces();
  QLabel* StatusField(int index) const { return statusFields_[index]; }
  static constexpr int kStatusFieldCount = 5;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildMenu();
  // Menu bar, status bar and window frame around the client area.
  QSize ChromeSize() const;
  // The available area of the screen the window is on.
  QRect AvailableArea() const;
  int LargestZoomThatFits() const;
  // Offers only the zooms whose window fits the screen, and comes down to
  // the largest of them when the zoom shown does not fit.
  void OfferZoomsThatFit();
  void Shape6MouseDown(int tag, MouseButton button);
  void Shape6MouseUp(int tag, MouseButton button);
  // Keys held on the keyboard are let go when the window loses the keyboard,
  // so that no bezel key stays pressed.
  void ReleaseKeyboardKeys();
  // The bezel key held from the keyboard by this physical key, or -1.
  int HeldTagForRelease(const QKeyEvent* event) const;
  // Lets go of the keys whose release has waited out the repeat grace.
  void ApplyPendingReleases();

  // Mouse events of the LCD's graphics layer, in picture pixels: the panel
  // designer picks and drags items with the left button.
  void Image2MouseDown(int x, int y, MouseButton button);
  void Image2MouseMove(int x, int y);
  void Image2MouseUp(int x, int y, MouseButton button);

  QWidget* client_;
  BezelPicture* image3_;
  LcdView* image2_;
  LampShape* shape11_;
  KeyArea* keyAreas_[8] = {};
  QTimer* timer1_;
  QMenu* development1_ = nullptr;
  QActionGroup* zoomGroup_ = nullptr;
  bool screenWatched_ = false;
  // The frame corner sm.ini gave the window, set once it is shown.
  std::optional<QPoint> restoredFrameAt_;
  TForm8* form8_ = nullptr;
  TForm6* form6_ = nullptr;
  TForm9* form9_ = nullptr;
  QTimer* timer4_ = nullptr;
  QTimer* timer2_ = nullptr;
  QTimer* timer3_ = nullptr;
  TForm7* form7_ = nullptr;
  QLabel* statusFields_[kStatusFieldCount] = {};
  QLabel* statusMessage_ = nullptr;
  QString statusShown_[kStatusFieldCount];
  uint8_t keyboardHeld_ = 0;  // bit n: bezel key n held from the keyboard
  // The physical key (native scan code, 0 when the platform gives none) and
  // the key code that pressed each bezel key.
  quint32 heldScanCode_[8] = {};
  int heldQtKey_[8] = {};
  // Releases waiting to see whether the same key is pressed again at once:
  // the system's auto-repeat, when not marked as such, is a release and a
  // press in quick succession.
  uint8_t pendingRelease_ = 0;
  QTimer* releaseTimer_;
};

}  // namespace kelva
