/*
 * Keeps one failure description per thread; setting it overwrites the text and taking it empties
 * it.
 */
#include "automation/error_info.h"

#include <utility>

namespace automation {

namespace {
thread_local std::string t_errorText;
}

void SetErrorInfo(std::string text) { t_errorText = std::move(text); }

void ClearErrorInfo() { t_errorText.clear(); }

std::string TakeErrorInfo() {
  std::string text = std::move(t_errorText);
  // Cleared explicitly because a moved-from string is left valid but unspecified.
  t_errorText.clear();
  return text;
}

Status Error(Status s, std::string text) {
  SetErrorInfo(std::move(text));
  return s;
}

}  // namespace automation
