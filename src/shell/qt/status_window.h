// The status window of the panel transfers (TForm2): a read-only list of
// progress lines. Created hidden at start-up; the transfers show it.
#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace kelva {

class TForm2 : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 345;
  static constexpr int kClientHeight = 307;

  explicit TForm2(QWidget* owner);

  void Clear();
  void AppendLine(const QString& line);
  QPlainTextEdit* Memo1() const { return memo1_; }

 private:
  QPlainTextEdit* memo1_;
};

}  // namespace kelva
