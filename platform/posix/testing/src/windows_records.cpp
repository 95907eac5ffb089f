// The recording window procedure and the log of send calls.
#include <map>
#include <mutex>
#include <optional>

#include "standin_windows_testing.h"
#include "support_hooks.h"
#include "windows_state.h"

namespace {

using standin::testing::RecordedMessage;
using standin::testing::SendCall;

// Keeps what the recording window procedures receive and what SendCalled is told, all behind one
// mutex. Each procedure passes its message to Record, which stores it and looks up the result set
// for that window; if none is set, the message goes on to the default procedure in the matching
// ANSI or wide form. The lock is released by then, so messages that arise from the default
// procedure can be recorded too.
std::mutex recordsMutex;
std::vector<RecordedMessage> recorded;
std::map<HWND, LRESULT> results;
std::vector<SendCall> sendCalls;

}  // namespace

namespace standin::support {

void SendCalled(const SendCall& call) {
  std::lock_guard<std::mutex> lock(recordsMutex);
  sendCalls.push_back(call);
}

}  // namespace standin::support

namespace standin::testing {

namespace {

// Records the message; the result set for the window, if one is.
std::optional<LRESULT> Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  RecordedMessage record;
  record.window = window;
  record.message = message;
  record.wParam = wParam;
  record.lParam = lParam;
  record.thread = std::this_thread::get_id();
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  // For other messages lParam need not be a pointer, so the structure is read only for
  // WM_COPYDATA. Its bytes are copied because the sender's buffer is valid only during the call;
  // with a null lpData, size still keeps cbData.
  if (message == WM_COPYDATA && data != nullptr) {
    record.code = data->dwData;
    record.size = data->cbData;
    record.dataIsNull = data->lpData == nullptr;
    if (data->lpData != nullptr)
      record.data.assign(static_cast<const char*>(data->lpData), data->cbData);
  }
  std::lock_guard<std::mutex> lock(recordsMutex);
  recorded.push_back(record);
  // A result of 0 is a real answer, so an absent one is told by nullopt and not by 0.
  auto it = results.find(window);
  if (it != results.end()) return it->second;
  return std::nullopt;
}

}  // namespace

LRESULT CALLBACK RecordingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::optional<LRESULT> result = Record(window, message, wParam, lParam);
  return result ? *result : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK RecordingWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::optional<LRESULT> result = Record(window, message, wParam, lParam);
  return result ? *result : DefWindowProcW(window, message, wParam, lParam);
}

std::vector<RecordedMessage> RecordedMessages(HWND window) {
  std::lock_guard<std::mutex> lock(recordsMutex);
  std::vector<RecordedMessage> messages;
  for (const RecordedMessage& message : recorded) {
    if (message.window == window) messages.push_back(message);
  }
  return messages;
}

std::vector<RecordedMessage> AllRecordedMessages() {
  std::lock_guard<std::mutex> lock(recordsMutex);
  return recorded;
}

void SetRecordingResult(HWND window, LRESULT result) {
  std::lock_guard<std::mutex> lock(recordsMutex);
  results[window] = result;
}

std::vector<SendCall> SendCalls() {
  std::lock_guard<std::mutex> lock(recordsMutex);
  return sendCalls;
}

void ResetWindowRecords() {
  {
    std::lock_guard<std::mutex> lock(recordsMutex);
    recorded.clear();
    results.clear();
    sendCalls.clear();
  }
  // Called after the block has released the records mutex, so it is not held while
  // SetHungThreshold takes the window system's mutex.
  SetHungThreshold(5000);
}

}  // namespace standin::testing
