// The flight log window: the logbook's table (newest first, or by the column
// last clicked), the number of flights and the total flight time, the Hobbs
// meter and the maintenance countdown (or why they are missing), and the
// Export CSV, Copy and Read again buttons. A thin view over
// shell/forms/logbook_form; created hidden at start-up, closing only hides it.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace kelva {

class QtHost;

class FlightLogWindow : public QWidget {
  Q_OBJECT

 public:
  explicit FlightLogWindow(QWidget* owner);
  ~FlightLogWindow() override;
  // Shows the form's logbook as it is now.
  void Refresh();

  QTableWidget* Table() const { return table_; }
  QLabel* SourceLabel() const { return source_; }
  QLabel* TotalsLabel() const { return totals_; }
  QLabel* EngineLabel() const { return engine_; }
  QPushButton* ExportButton() const { return export_; }
  QPushButton* CopyButton() const { return copy_; }
  QPushButton* ReadAgainButton() const { return readAgain_; }

 private:
  QLabel* source_;
  QTableWidget* table_;
  QLabel* totals_;
  QLabel* engine_;
  QLabel* yearNote_;
  QPushButton* export_;
  QPushButton* copy_;
  QPushButton* readAgain_;
};

// Creates the window (hidden) and registers it with the host.
FlightLogWindow* CreateFlightLogWindow(QtHost& host, QWidget* owner);

}  // namespace kelva
