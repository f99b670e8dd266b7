#include "headless/headless_host.h"

#include <cstdio>
#include <utility>

#include "headless/trace_writer.h"

namespace kelva::headless {

// Civil calendar <-> day number (proleptic Gregorian), after the well-known
// era-based algorithm; valid far beyond any clock the instrument shows.
int64_t DaysFromCivil(int year, int month, int day) {
  const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = (month + 9) % 12;  // March = 0
  const int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

HeadlessHost::HeadlessHost(std::string programFolder, const LocalDateTime& start)
    : programFolder_(std::move(programFolder)) {
  startDays_ = DaysFromCivil(start.year, start.month, start.day);
  startSeconds_ = start.hour * 3600 + start.minute * 60 + start.second;
}

void HeadlessHost::Step() {
  ++now_;
  for (Timer& t : timers_) {
    if (!t.enabled || t.running || now_ < t.due) continue;
    t.due = now_ + t.period;
    t.running = true;
    t.handler();
    t.running = false;
  }
  if (listener_) listener_->OnPump();
}

void HeadlessHost::AddTimer(std::string name, uint32_t periodMs, void (*handler)(), bool enabled) {
  timers_.push_back(Timer{std::move(name), periodMs, handler, enabled, false, now_ + periodMs});
}

bool HeadlessHost::SetTimerEnabled(std::string_view name, bool enabled) {
  for (Timer& t : timers_) {
    if (t.name != name) continue;
    // Enabling a stopped timer starts a new period, as a window timer does.
    if (enabled && !t.enabled) t.due = now_ + t.period;
    t.enabled = enabled;
    return true;
  }
  return false;
}

void HeadlessHost::SetLamp(bool lit) {
  // The application switches the lamp every half second; the trace shows
  // what a user would see: its changes (it starts dark).
  if (lit == lampLit_) return;
  lampLit_ = lit;
  if (trace_) trace_->Lamp(lit);
}

void HeadlessHost::ShowMessage(std::string_view text) {
  if (trace_) trace_->Message(text);
  // A message box is meant to be seen, with or without a trace.
  std::fprintf(stderr, "message: %.*s\n", static_cast<int>(text.size()), text.data());
}

void HeadlessHost::StatusLine(std::string_view text) {
  if (trace_) trace_->Status(text);
}

DialogAnswer HeadlessHost::SetDialogAnswer(DialogAnswer answer) {
  std::swap(answer, dialogAnswer_);
  return answer;
}

bool HeadlessHost::AnswerDialog(const FileDialogRequest& request, std::string& chosen) {
  if (!dialogAnswer_.given) return false;
  std::string path = dialogAnswer_.path;
  // Like the window system's dialogs: a name without an extension gets the
  // default one.
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (!request.defaultExtension.empty() && (dot == std::string::npos || (slash != std::string::npos && dot < slash)))
    path += "." + std::string(request.defaultExtension);
  if (request.mustExist && !FileExists(path))
    throw RunAbort{2, "line " + std::to_string(dialogAnswer_.line) + ": the open dialog needs an existing file: " + path};
  chosen = path;
  return true;
}

bool HeadlessHost::AskSaveFileName(const FileDialogRequest& request, std::string& chosen) {
  return AnswerDialog(request, chosen);
}

bool HeadlessHost::AskOpenFileName(const FileDialogRequest& request, std::string& chosen) {
  return AnswerDialog(request, chosen);
}

LocalDateTime HeadlessHost::LocalTime() {
  // The clock is read often; it changes once a virtual second.
  const uint64_t second = now_ / 1000;
  if (second != cachedSecond_) {
    const int64_t total = startSeconds_ + static_cast<int64_t>(second);
    const int64_t days = startDays_ + total / 86400;
    const int64_t inDay = total % 86400;
    LocalDateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(inDay / 3600);
    t.minute = static_cast<int>(inDay / 60 % 60);
    t.second = static_cast<int>(inDay % 60);
    cachedTime_ = t;
    cachedSecond_ = second;
  }
  return cachedTime_;
}

}  // namespace kelva::headless
