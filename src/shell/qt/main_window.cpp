#include "shell/qt/main_window.h"

#include "link/firmware_update.h"
#include "link/link.h"
#include "shell/qt/update_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QWindow>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScreen>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include "hardware/display.h"
#include "hardware/host_port.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "shell/forms/comm_port.h"
#include "shell/forms/designer_form.h"
#include "shell/forms/desktop.h"
#include "shell/forms/lcd_picture.h"
#include "shell/forms/main_menu.h"
#include "shell/forms/sensor_forms.h"
#include "shell/qt/bezel_controls.h"
#include "shell/qt/designer_window.h"
#include "shell/qt/keys_dialog.h"
#include "shell/qt/lcd_view.h"
#include "shell/qt/port_dialog.h"
#include "shell/qt/qt_host.h"
#include "shell/qt/qt_text.h"
#include "shell/qt/view_ram_window.h"
#include "shell/qt/window_placement.h"

namespace kelva {
namespace {

constexpr int kTimer1IntervalMs = 25;
// A keyboard release waits this long for a press of the same key, which
// makes it auto-repeat rather than a release.
constexpr int kRepeatGraceMs = 30;

struct KeyBinding {
  int qtKey;
  int tag;
};

// Function keys in bezel order, plus a mnemonic key for each of the main
// ones. The contrast keys have only their function keys.
constexpr KeyBinding kKeyBindings[] = {
    {Qt::Key_F1, 0},    {Qt::Key_M, 0},     {Qt::Key_F2, 1},    {Qt::Key_Return, 1}, {Qt::Key_Enter, 1},
    {Qt::Key_F3, 2},    {Qt::Key_Down, 2},  {Qt::Key_F4, 3},    {Qt::Key_Up, 3},     {Qt::Key_F5, 4},
    {Qt::Key_Plus, 4},  {Qt::Key_F6, 5},    {Qt::Key_Minus, 5}, {Qt::Key_F7, 6},     {Qt::Key_F8, 7},
};

struct TopMenuName {
  Tx menu;
  const char* name;
};
constexpr TopMenuName kTopMenuNames[] = {
    {Tx::MenuFile, "File1"},     {Tx::MenuSimulate, "Simulate1"},       {Tx::MenuConnect, "Connect1"},
    {Tx::MenuDesign, "Design1"}, {Tx::MenuDevelopment, "Development1"}, {Tx::MenuEdit, "Edit1"},
    {Tx::MenuView, "View1"},     {Tx::MenuHelp, "Help1"},
};

struct MenuShortcut {
  const char* handler;
  QKeySequence::StandardKey key;
};
constexpr MenuShortcut kMenuShortcuts[] = {
    {"Exit1Click", QKeySequence::Quit},
    {"Copylcdpicture1Click", QKeySequence::Copy},
    {"Zoomin1Click", QKeySequence::ZoomIn},
    {"Zoomout1Click", QKeySequence::ZoomOut},
};

const char* const kZoomHandlers[kMaxZoom] = {"Zoom11Click", "Zoom21Click", "Zoom31Click", "Zoom41Click"};

// "Keys: F1, M": the keyboard keys of a bezel key.
QString KeyToolTip(int tag) { return QtText(Tx::KeyTipPrefix) + KeyboardKeysText(tag); }

// The window whose hooks the desktop entries call.
TForm1* g_mainWindow = nullptr;

QString TopMenuObjectName(Tx menu) {
  for (const TopMenuName& entry : kTopMenuNames)
    if (entry.menu == menu) return QString::fromLatin1(entry.name);
  return QString();
}

}  // namespace

QString KeyboardKeysText(int tag) {
  QStringList keys;
  for (const KeyBinding& binding : kKeyBindings)
    if (binding.tag == tag) keys << QKeySequence(binding.qtKey).toString(QKeySequence::NativeText);
  return keys.join(QStringLiteral(", "));
}

int KeyTagForQtKey(int qtKey) {
  for (const KeyBinding& binding : kKeyBindings)
    if (binding.qtKey == qtKey) return binding.tag;
  return -1;
}

TForm1::TForm1(QtHost& host) : client_(new QWidget(this)) {
  setObjectName(QStringLiteral("Form1"));
  client_->setObjectName(QStringLiteral("ClientArea"));
  client_->setFixedSize(kClientWidth, kClientHeight);
  client_->setAutoFillBackground(true);
  QPalette clientPalette = client_->palette();
  clientPalette.setColor(QPalette::Window, QColor(0x33, 0x35, 0x39));
  client_->setPalette(clientPalette);
  client_->setFocusPolicy(Qt::StrongFocus);
  setCentralWidget(client_);

  // Stacking order as on the instrument: the bezel, the LCD in its window,
  // the lamp, and the key areas on top.
  image3_ = new BezelPicture(client_);
  image2_ = new LcdView(client_);
  image2_->setToolTip(QtText(Tx::KeysHelp));
  connect(image2_, &LcdView::Image2MouseDown, this, &TForm1::Image2MouseDown);
  connect(image2_, &LcdView::Image2MouseMove, this, &TForm1::Image2MouseMove);
  connect(image2_, &LcdView::Image2MouseUp, this, &TForm1::Image2MouseUp);
  shape11_ = new LampShape(client_);
  for (const KeyShape& shape : kKeyShapes) {
    auto* area = new KeyArea(shape, client_);
    area->setToolTip(KeyToolTip(shape.tag));
    connect(area, &KeyArea::MouseDown, this, &TForm1::Shape6MouseDown);
    connect(area, &KeyArea::MouseUp, this, &TForm1::Shape6MouseUp);
    keyAreas_[shape.tag] = area;
  }

  BuildMenu();

  // The status bar: the program's state in fixed fields, then the last
  // short result (the key help until there is one).
  statusBar()->setSizeGripEnabled(false);
  static const char* const kFieldNames[kStatusFieldCount] = {"StatusInstrument", "StatusEngineUnit", "StatusAttitude",
                                                            "StatusMoveMode", "StatusLink"};
  for (int i = 0; i < kStatusFieldCount; ++i) {
    statusFields_[i] = new QLabel;
    statusFields_[i]->setObjectName(QString::fromLatin1(kFieldNames[i]));
    statusBar()->addWidget(statusFields_[i]);
  }
  statusMessage_ = new QLabel(QtText(Tx::KeysHelp));
  statusMessage_->setObjectName(QStringLiteral("KeysHelp"));
  statusMessage_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  statusBar()->addWidget(statusMessage_, 1);

  // The window keeps its size: the bezel picture does not stretch.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(kTimer1IntervalMs);
  connect(timer1_, &QTimer::timeout, this, [this] {
    Timer1Timer();
    RefreshStatus();
  });
  timer1_->start();

  releaseTimer_ = new QTimer(this);
  releaseTimer_->setSingleShot(true);
  releaseTimer_->setInterval(kRepeatGraceMs);
  connect(releaseTimer_, &QTimer::timeout, this, &TForm1::ApplyPendingReleases);

  timer4_ = new QTimer(this);
  timer4_->setObjectName(QStringLiteral("Timer4"));
  timer4_->setInterval(kTimer4IntervalMs);
  connect(timer4_, &QTimer::timeout, this, [] { Timer4Timer(); });

  // Timer2 and Timer3 run while a firmware update waits for the bootloader.
  timer2_ = new QTimer(this);
  timer2_->setObjectName(QStringLiteral("Timer2"));
  timer2_->setInterval(kTimer2IntervalMs);
  connect(timer2_, &QTimer::timeout, this, [] { Timer2Timer(); });
  timer3_ = new QTimer(this);
  timer3_->setObjectName(QStringLiteral("Timer3"));
  timer3_->setInterval(kTimer3IntervalMs);
  timer3_->setTimerType(Qt::PreciseTimer);
  connect(timer3_, &QTimer::timeout, this, [] { Timer3Timer(); });
  host.SetUpdateTimersHandler([this](bool on) {
    if (on) {
      timer2_->start();
      timer3_->start();
    } else {
      timer2_->stop();
      timer3_->stop();
    }
  });

  host.AttachMainWindow(this, image2_, shape11_);
  form7_ = CreateUpdateWindow(host, this);
  form8_ = CreateDesignerWindow(host, this);
  form6_ = CreatePortDialog(host, this);
  form9_ = CreateViewRamWindow(host, this);

  g_mainWindow = this;
  Desktop.Hooks.zoomChanged = [] {
    if (g_mainWindow) g_mainWindow->ApplyZoom();
  };
  Desktop.Hooks.copyLcdPicture = [] {
    std::vector<uint8_t> rgb;
    ComposeLcdRgb(Desktop.Zoom, rgb);
    const QImage image(rgb.data(), kLcdWidth * Desktop.Zoom, kLcdHeight * Desktop.Zoom, kLcdWidth * Desktop.Zoom * 3,
                       QImage::Format_RGB888);
    QApplication::clipboard()->setImage(image.copy());
  };
  Desktop.Hooks.closeMainWindow = [] {
    if (g_mainWindow) g_mainWindow->close();
  };
  Desktop.Hooks.statusChanged = [] {
    if (g_mainWindow) g_mainWindow->statusMessage_->setText(ToQString(Desktop.Status));
  };
  Desktop.Hooks.showKeys = [] {
    if (!g_mainWindow) return;
    QDialog* keys = g_mainWindow->findChild<QDialog*>(QStringLiteral("KeysDialog"));
    if (!keys) keys = CreateKeysDialog(g_mainWindow);
    keys->show();
    keys->raise();
    keys->activateWindow();
  };
  ApplyZoom();
  RefreshStatus();
  client_->setFocus();
}

TForm1::~TForm1() {
  if (g_mainWindow == this) {
    g_mainWindow = nullptr;
    Desktop.Hooks = DesktopHooks{};
  }
}

QAction* TForm1::MenuAction(const char* handler) const {
  return findChild<QAction*>(QString::fromLatin1(handler));
}

QSize TForm1::ChromeSize() const {
  // Menu bar and status bar around the client area, plus the window
  // manager's frame (known once the window has been shown).
  QSize chrome = sizeHint() - client_->size();
  if (isVisible()) chrome += FrameOnScreen(this).size() - size();
  return chrome;
}

QRect TForm1::AvailableArea() const {
  const QScreen* on = isVisible() ? screen() : nullptr;
  if (!on) on = QGuiApplication::screenAt(frameGeometry().center());
  if (!on) on = QGuiApplication::primaryScreen();
  return on ? on->availableGeometry() : QRect();
}

int TForm1::LargestZoomThatFits() const {
  const QRect area = AvailableArea();
  if (area.isEmpty()) return kMaxZoom;
  const QSize chrome = ChromeSize();
  int fits = kMinZoom;
  for (int z = kMinZoom + 1; z <= kMaxZoom; ++z)
    if (kClientWidth * z + chrome.width() <= area.width() && kClientHeight * z + chrome.height() <= area.height())
      fits = z;
  return fits;
}

void TForm1::OfferZoomsThatFit() {
  Desktop.MaxZoom = LargestZoomThatFits();
  for (int z = kMinZoom; z <= kMaxZoom; ++z)
    if (QAction* action = MenuAction(kZoomHandlers[z - 1])) action->setEnabled(z <= Desktop.MaxZoom);
  if (QAction* in = MenuAction("Zoomin1Click")) in->setEnabled(Desktop.Zoom < Desktop.MaxZoom);
  // A zoom chosen on a larger screen comes down to one that fits.
  if (Desktop.Zoom > Desktop.MaxZoom) SetZoom(Desktop.MaxZoom);
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (restoredFrameAt_) {
    MoveFrameOnceShown(this, *restoredFrameAt_);
    restoredFrameAt_.reset();
  }
  if (!screenWatched_ && windowHandle()) {
    screenWatched_ = true;
    connect(windowHandle(), &QWindow::screenChanged, this, [this] { OfferZoomsThatFit(); });
  }
}

void TForm1::ApplyZoom() {
  const int zoom = Desktop.Zoom;
  client_->setFixedSize(kClientWidth * zoom, kClientHeight * zoom);
  image3_->setGeometry(0, 0, kBezelWidth * zoom, kBezelHeight * zoom);
  image2_->setGeometry(kLcdLeft * zoom, kLcdTop * zoom, kPictureWidth * zoom, kPictureHeight * zoom);
  shape11_->setGeometry(kLampLeft * zoom, kLampTop * zoom, kLampWidth * zoom, kLampHeight * zoom);
  for (const KeyShape& shape : kKeyShapes)
    keyAreas_[shape.tag]->setGeometry(shape.left * zoom, shape.top * zoom, kKeyShapeWidth * zoom,
                                      kKeyShapeHeight * zoom);
  for (int z = kMinZoom; z <= kMaxZoom; ++z)
    if (QAction* action = MenuAction(kZoomHandlers[z - 1])) action->setChecked(z == zoom);
  if (QAction* in = MenuAction("Zoomin1Click")) in->setEnabled(zoom < Desktop.MaxZoom);
  client_->update();
  // The larger window stays whole on its screen.
  if (isVisible()) {
    adjustSize();
    const QRect frame = FrameOnScreen(this);
    const QRect kept = KeptInside(frame, AvailableArea());
    if (kept.topLeft() != frame.topLeft()) move(kept.topLeft());
  }
}

namespace {

QWidget* PlacedWindow(TForm1* main, int index) {
  const QString name = QString::fromLatin1(kPlacedWindowNames[index]);
  if (main->objectName() == name) return main;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == name) return widget;
  return main->findChild<QWidget*>(name);
}

}  // namespace

void TForm1::CapturePlaces() {
  for (int i = 0; i < kPlacedWindowCount; ++i) {
    QWidget* window = PlacedWindow(this, i);
    if (!window) continue;
    // A window never shown keeps the place sm.ini gave it.
    if (window != this && !window->isVisible() && PlaceOf(i).known) continue;
    if (window != this && !window->isVisible() && !window->testAttribute(Qt::WA_Moved)) continue;
    // The frame's corner (title bar included), so that the window comes
    // back exactly where it was.
    const QPoint at = FrameOnScreen(window).topLeft();
    PlaceOf(i) = WindowPlace{at.x(), at.y(), window->width(), window->height(), true};
  }
}

void TForm1::RestorePlaces() {
  // The main window's place first: the zoom that fits depends on its screen.
  const WindowPlace& mainPlace = PlaceOf(0);
  if (mainPlace.known) {
    const QScreen* on = QGuiApplication::screenAt(QPoint(mainPlace.x, mainPlace.y) + QPoint(40, 40));
    if (!on) on = QGuiApplication::primaryScreen();
    if (on) move(KeptInside(QRect(QPoint(mainPlace.x, mainPlace.y), size()), on->availableGeometry()).topLeft());
  }
  if (!ZoomWasStored()) {
    // First start: 2x where the screen has room for the whole window, with
    // room to spare for a title bar.
    const QRect area = AvailableArea();
    const QSize chrome = ChromeSize();
    if (area.width() >= 2 * kClientWidth + chrome.width() + 32 &&
        area.height() >= 2 * kClientHeight + chrome.height() + 64)
      Desktop.Zoom = 2;
  }
  OfferZoomsThatFit();
  ApplyZoom();
  for (int i = 0; i < kPlacedWindowCount; ++i) {
    const WindowPlace& place = PlaceOf(i);
    QWidget* window = PlacedWindow(this, i);
    if (!place.known || !window) continue;
    const bool fixed = window->minimumSize() == window->maximumSize() || window == this;
    const QSize size = fixed ? window->size() : QSize(place.width, place.height);
    // The place is the frame's corner. Kept within a screen's available
    // area (title bar included): a place on a screen that has gone is moved
    // onto the nearest one, whole where it fits.
    const QRect wanted(QPoint(place.x, place.y), size);
    const QScreen* screen = QGuiApplication::screenAt(wanted.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) continue;
    if (!fixed) window->resize(size);
    const QPoint frameAt = KeptInside(wanted, screen->availableGeometry()).topLeft();
    window->move(frameAt);
    if (window != this)
      MarkPlaced(window, frameAt);
    else
      restoredFrameAt_ = frameAt;
  }
}

void TForm1::RefreshStatus() {
  QString texts[kStatusFieldCount];
  texts[0] = QtText(MainForm.SimulationRunning ? Tx::StatusInstrumentOn : Tx::StatusInstrumentOff);
  texts[1] = QtText(Sensors.EngineUnitOn ? Tx::StatusEngineUnitOn : Tx::StatusEngineUnitOff);
  texts[2] = QtText(Air.AttitudeSensorOn ? Tx::StatusAttitudeSensor : Tx::StatusNoAttitudeSensor);
  texts[3] = MainForm.SimulationRunning && Core.DesignMode ? QtText(Tx::StatusMoveMode) : QString();
  if (Link.LineLost)
    texts[4] = QtText(Tx::StatusLinkGone);
  else if (MainForm.UsbActive)
    texts[4] = QtText(Tx::StatusLinkUsb);
  else if (Host().SerialIsOpen(SerialLine::Com))
    texts[4] = QtText(Tx::StatusLinkPrefix) + QString::number(MainForm.ComPort) + QStringLiteral(" (") +
               ToQString(ComPortDevice(MainForm.ComPort)) + QLatin1Char(')');
  else
    texts[4] = QtText(Tx::StatusLinkNone);
  for (int i = 0; i < kStatusFieldCount; ++i) {
    if (texts[i] == statusShown_[i]) continue;
    statusShown_[i] = texts[i];
    statusFields_[i]->setText(texts[i]);
    statusFields_[i]->setVisible(!texts[i].isEmpty());
  }
  // Switching on cannot be undone from the menu: the entry is greyed while
  // the instrument runs rather than shown as a toggle.
  if (QAction* on = MenuAction("Button1Click")) on->setEnabled(MainForm.SimulationRunning == 0);
}

void TForm1::BuildMenu() {
  QMenu* menus[16] = {};
  for (int i = 0; i < kTopMenuCount; ++i) {
    QMenu* menu = menuBar()->addMenu(QtText(kTopMenus[i]));
    menu->setObjectName(TopMenuObjectName(kTopMenus[i]));
    menus[i] = menu;
    if (kTopMenus[i] == Tx::MenuDevelopment) {
      development1_ = menu;
      menu->menuAction()->setVisible(false);
    }
  }
  for (int i = 0; i < kMainMenuCount; ++i) {
    const MainMenuEntry& entry = kMainMenu[i];
    QMenu* menu = nullptr;
    for (int m = 0; m < kTopMenuCount; ++m)
      if (kTopMenus[m] == entry.menu) menu = menus[m];
    if (!menu) continue;
    QAction* action = menu->addAction(QtText(entry.caption));
    action->setObjectName(QString::fromLatin1(entry.handler));
    for (const MenuShortcut& shortcut : kMenuShortcuts)
      if (std::string_view(shortcut.handler) == entry.handler) action->setShortcut(shortcut.key);
    // The zoom entries are one exclusive choice.
    for (const char* zoomHandler : kZoomHandlers)
      if (std::string_view(zoomHandler) == entry.handler) {
        if (!zoomGroup_) zoomGroup_ = new QActionGroup(this);
        action->setCheckable(true);
        zoomGroup_->addAction(action);
      }
    if (entry.action) {
      // Queued, so the handler runs from the event loop after the menu has
      // closed; switching on stays inside its handler for the whole run.
      const MenuHandler handler = entry.action;
      connect(action, &QAction::triggered, this, [handler] { handler(); }, Qt::QueuedConnection);
    }
    if (entry.separatorAfter) menu->addSeparator();
  }
}

void TForm1::FormCreate() {
  kelva::FormCreate();
  image2_->Invalidate();
  setWindowTitle(ToQString(MainForm.Caption));
  if (MainForm.UsbActive) timer4_->start();
  if (development1_) development1_->menuAction()->setVisible(MainForm.DevelopmentMenuVisible);
}

KeyArea* TForm1::KeyAreaForTag(int tag) const { return tag >= 0 && tag < 8 ? keyAreas_[tag] : nullptr; }

void TForm1::Shape6MouseDown(int tag, MouseButton button) {
  kelva::Shape6MouseDown(tag, button);
  if (button == MouseButton::Left && KeyAreaForTag(tag)) keyAreas_[tag]->SetDown(true);
}

void TForm1::Shape6MouseUp(int tag, MouseButton button) {
  kelva::Shape6MouseUp(tag, button);
  if (button == MouseButton::Left && KeyAreaForTag(tag)) keyAreas_[tag]->SetDown(false);
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  const int tag = KeyTagForQtKey(event->key());
  if (tag < 0 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  event->accept();
  const uint8_t bit = static_cast<uint8_t>(1u << tag);
  // A held key is one long press: the instrument repeats held keys itself.
  // A press that follows its own release within the grace is auto-repeat.
  pendingRelease_ = static_cast<uint8_t>(pendingRelease_ & ~bit);
  if (event->isAutoRepeat() || (keyboardHeld_ & bit)) return;
  keyboardHeld_ |= bit;
  heldScanCode_[tag] = event->nativeScanCode();
  heldQtKey_[tag] = event->key();
  Shape6MouseDown(tag, MouseButton::Left);
}

int TForm1::HeldTagForRelease(const QKeyEvent* event) const {
  // The same physical key: with Shift let go first, "+" comes back as "=".
  if (event->nativeScanCode() != 0)
    for (int tag = 0; tag < 8; ++tag)
      if ((keyboardHeld_ & (1u << tag)) && heldScanCode_[tag] == event->nativeScanCode()) return tag;
  // Where the platform gives no scan codes, the key code.
  for (int tag = 0; tag < 8; ++tag) {
    if (!(keyboardHeld_ & (1u << tag)) || (heldScanCode_[tag] != 0 && event->nativeScanCode() != 0)) continue;
    if (heldQtKey_[tag] == event->key() || KeyTagForQtKey(event->key()) == tag) return tag;
  }
  return -1;
}

void TForm1::keyReleaseEvent(QKeyEvent* event) {
  const int tag = HeldTagForRelease(event);
  if (tag < 0) {
    if (KeyTagForQtKey(event->key()) >= 0)
      event->accept();
    else
      QMainWindow::keyReleaseEvent(event);
    return;
  }
  event->accept();
  if (event->isAutoRepeat()) return;
  pendingRelease_ |= static_cast<uint8_t>(1u << tag);
  releaseTimer_->start();
}

void TForm1::ApplyPendingReleases() {
  for (int tag = 0; tag < 8; ++tag) {
    const uint8_t bit = static_cast<uint8_t>(1u << tag);
    if (!(pendingRelease_ & bit)) continue;
    pendingRelease_ = static_cast<uint8_t>(pendingRelease_ & ~bit);
    if (!(keyboardHeld_ & bit)) continue;
    keyboardHeld_ = static_cast<uint8_t>(keyboardHeld_ & ~bit);
    Shape6MouseUp(tag, MouseButton::Left);
  }
}

void TForm1::ReleaseKeyboardKeys() {
  releaseTimer_->stop();
  pendingRelease_ = 0;
  for (int tag = 0; tag < 8; ++tag) {
    const uint8_t bit = static_cast<uint8_t>(1u << tag);
    if (!(keyboardHeld_ & bit)) continue;
    keyboardHeld_ = static_cast<uint8_t>(keyboardHeld_ & ~bit);
    Shape6MouseUp(tag, MouseButton::Left);
  }
}

void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) ReleaseKeyboardKeys();
  QMainWindow::changeEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  ReleaseKeyboardKeys();
  CapturePlaces();
  // Stops a running instrument (its main loop ends at the next check and the
  // switch-on handler returns) and writes RTC.ram and sm.ini.
  kelva::FormCloseQuery();
  event->accept();
}

void TForm1::Image2MouseDown(int x, int y, MouseButton button) { Image2Mouse(MouseAction::Down, button, x, y); }
void TForm1::Image2MouseMove(int x, int y) { Image2Mouse(MouseAction::Move, MouseButton::Left, x, y); }
void TForm1::Image2MouseUp(int x, int y, MouseButton button) { Image2Mouse(MouseAction::Up, button, x, y); }

}  // namespace kelva
