/*
 * Builds the flight log tool window and keeps it in step with the shared LogbookForm state. The
 * constructor lays out a source label, a read-only table, two summary labels, a note and three
 * buttons. It also points the form's Changed callback at Refresh, and the destructor clears that
 * callback again. Button and header clicks are passed on to the form's handlers. Refresh rebuilds
 * everything it shows from the form each time: the source caption, the header labels and sort
 * indicator, every row, and both summary lines.
 */
#include "shell/qt/logbook_window.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "shell/forms/logbook_form.h"
#include "shell/qt/qt_host.h"
#include "shell/qt/qt_text.h"

namespace kelva {

FlightLogWindow::FlightLogWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool),
      source_(new QLabel(this)),
      table_(new QTableWidget(this)),
      totals_(new QLabel(this)),
      engine_(new QLabel(this)),
      yearNote_(new QLabel(QtText(Tx::LogbookYearNote), this)),
      export_(new QPushButton(QtText(Tx::LogbookExport), this)),
      copy_(new QPushButton(QtText(Tx::LogbookCopy), this)),
      readAgain_(new QPushButton(QtText(Tx::LogbookRefresh), this)) {
  setObjectName(QStringLiteral("FlightLog"));
  setWindowTitle(QtText(Tx::LogbookCaption));
  source_->setObjectName(QStringLiteral("SourceLabel"));
  table_->setObjectName(QStringLiteral("Table"));
  totals_->setObjectName(QStringLiteral("TotalsLabel"));
  engine_->setObjectName(QStringLiteral("EngineLabel"));
  export_->setObjectName(QStringLiteral("ExportButton"));
  copy_->setObjectName(QStringLiteral("CopyButton"));
  readAgain_->setObjectName(QStringLiteral("ReadAgainButton"));
  engine_->setWordWrap(true);
  yearNote_->setWordWrap(true);

  // The column count is fixed here once, and Refresh's inner loop reads exactly this many cells
  // from each row.
  table_->setColumnCount(kLogbookColumns);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setSectionsClickable(true);
  table_->horizontalHeader()->setStretchLastSection(true);
  // The order is the form's: a header click sorts there, not in the view.
  table_->setSortingEnabled(false);
  connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [](int column) { LogbookHeaderClick(column); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(export_);
  buttons->addWidget(copy_);
  buttons->addStretch(1);
  buttons->addWidget(readAgain_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(source_);
  layout->addWidget(table_, 1);
  layout->addWidget(totals_);
  layout->addWidget(engine_);
  layout->addWidget(yearNote_);
  layout->addLayout(buttons);
  resize(900, 480);

  // Queued: an export asks for a file name, a download waits for replies
  // while the program pumps; both better run from the event loop.
  connect(export_, &QPushButton::clicked, this, [] { LogbookExportClick(); }, Qt::QueuedConnection);
  connect(readAgain_, &QPushButton::clicked, this, [] { LogbookReadAgainClick(); }, Qt::QueuedConnection);
  // Copy stays a direct connection, since it only reads the form's text and puts it on the
  // clipboard.
  connect(copy_, &QPushButton::clicked, this,
          [] { QApplication::clipboard()->setText(ToQString(LogbookClipboardText())); });
  // The callback captures this, so it must not outlive the window.
  LogbookForm.Changed = [this] { Refresh(); };
}

// Clearing the callback keeps the form from calling Refresh on a destroyed window.
FlightLogWindow::~FlightLogWindow() { LogbookForm.Changed = nullptr; }

void FlightLogWindow::Refresh() {
  source_->setText(QtText(LogbookForm.FromInstrument ? Tx::LogbookSourceInstrument : Tx::LogbookSourceSimulated));
  const LogbookRow header = LogbookHeader(LogbookForm.Book.units);
  QStringList labels;
  for (const std::string& text : header) labels << ToQString(text);
  table_->setHorizontalHeaderLabels(labels);
  QHeaderView* head = table_->horizontalHeader();
  // A negative SortColumn means no column was chosen, so the indicator is hidden rather than left
  // on a stale column.
  head->setSortIndicatorShown(LogbookForm.SortColumn >= 0);
  if (LogbookForm.SortColumn >= 0)
    head->setSortIndicator(LogbookForm.SortColumn,
                           LogbookForm.SortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);

  const std::vector<LogbookRow> rows = LogbookTableRows();
  // Setting the row count first drops surplus rows from a longer earlier logbook before every cell
  // is refilled.
  table_->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    for (int c = 0; c < kLogbookColumns; ++c) {
      auto* item = new QTableWidgetItem(ToQString(rows[r][c]));
      // Numbers stand right, as in a spreadsheet.
      if (c >= static_cast<int>(LogbookColumn::FlightTime) && c <= static_cast<int>(LogbookColumn::Pilot))
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The table takes ownership of each new item.
      table_->setItem(r, c, item);
    }
  }
  // Widths are fitted after the fill so they match the new contents, while the last column still
  // stretches.
  table_->resizeColumnsToContents();
  // The first summary line gives the totals and the second gives the engine text.
  const std::array<std::string, 2> summary = LogbookSummary(LogbookForm.Book);
  totals_->setText(ToQString(summary[0]));
  engine_->setText(ToQString(summary[1]));
}

FlightLogWindow* CreateFlightLogWindow(QtHost& host, QWidget* owner) {
  auto* window = new FlightLogWindow(owner);
  // The window is not shown here; registering lets the host reach it as HostWindow::FlightLog.
  host.RegisterWindow(HostWindow::FlightLog, window);
  return window;
}

}  // namespace kelva
