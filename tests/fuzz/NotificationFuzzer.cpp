// Fuzzes the notification path of Lumbrix: a message sent to a viewer
// window that the library's exported listen subclassed, on the window's own
// thread, against the stand-in's window system and the JNI double's
// in-process JVM (tests/doubles/jni). Input:
//
//   byte 0   how the JVM and the listener behave (kFlag... below)
//   byte 1   what is sent, by its low two bits: WM_COPYDATA with code 35969;
//            with 36069; with the code in the next 8 bytes (little-endian);
//            another message, its number in the next 4 bytes (WM_NCDESTROY,
//            the window's end, becomes WM_USER)
//   4 bytes  what the window's own procedure answers (signed, little-endian)
//   4 bytes  wParam; for another message, then 4 bytes of lParam
//   the rest the payload of a WM_COPYDATA: cbData is its length
//
// Missing bytes count as zero. The payload is a heap block of exactly cbData
// bytes, as the system hands a receiver, so AddressSanitizer sees any read
// beyond it; with cbData 0, lpData is null or points to one poisoned byte.
#include <sanitizer/asan_interface.h>
#include <standin_jawt_testing.h>
#include <standin_testing.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "InProcessJvm.h"

extern "C" JNIEXPORT void JNICALL Java_com_orbent_viewer_integration_terarecon_LumbrixNative_listen(
    JNIEnv* env, jobject receiver, jobject listener);

namespace {

namespace st = standin::testing;

constexpr ULONG_PTR kNotificationCode = 35969;
constexpr ULONG_PTR kOtherNotificationCode = 36069;

constexpr std::uint8_t kFlagThreadDetached = 0x01;  // the window's thread never met the JVM
constexpr std::uint8_t kFlagNoHandle = 0x02;  // to the window whose listener lacks handle(String)
constexpr std::uint8_t kFlagHandleThrows = 0x04;
constexpr std::uint8_t kFlagNoVersion18 = 0x08;  // GetEnv(JNI 1.8) fails
constexpr std::uint8_t kFlagAttachFails = 0x10;
constexpr std::uint8_t kFlagNullEmptyData = 0x20;  // cbData 0 comes with a null lpData

// The input, read front to back; missing bytes are zero.
class Reader {
 public:
  Reader(const std::uint8_t* theData, std::size_t theSize) : itsData(theData), itsSize(theSize) {}
  std::uint64_t Take(std::size_t theBytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < theBytes; ++i, ++itsAt) {
      if (itsAt < itsSize) value |= static_cast<std::uint64_t>(itsData[itsAt]) << (8 * i);
    }
    return value;
  }
  const std::uint8_t* rest() const { return itsData + (itsAt < itsSize ? itsAt : itsSize); }
  std::size_t restSize() const { return itsAt < itsSize ? itsSize - itsAt : 0; }

 private:
  const std::uint8_t* itsData;
  std::size_t itsSize;
  std::size_t itsAt = 0;
};

// What reached the window's own procedure.
struct OwnCalls {
  int count = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  COPYDATASTRUCT data{};  // WM_COPYDATA: the record as it arrived
  bool payloadIntact = true;
  LRESULT answer = 0;
};
OwnCalls own;
const std::string* sentPayload = nullptr;  // the bytes the sender passed

LRESULT CALLBACK OwnProcedure(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  ++own.count;
  own.message = message;
  own.wParam = wParam;
  own.lParam = lParam;
  if (message == WM_COPYDATA && lParam != 0) {
    own.data = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    own.payloadIntact = own.data.cbData == 0 ||
                        std::memcmp(own.data.lpData, sentPayload->data(), sentPayload->size()) == 0;
  }
  return own.answer;
}

// A viewer window, subclassed once for the whole run by the exported
// listen, with a listener whose parent component it is.
struct Viewer {
  HWND window = nullptr;
  jobject listener = nullptr;
  WNDPROC forwarding = nullptr;  // what listen put in place of OwnProcedure

  bool StillSubclassed() const {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)) == forwarding;
  }
};

// Two viewer windows: one whose listener has handle(String), one whose
// listener lacks it.
struct Rig {
  jnidouble::InProcessJvm& jvm = jnidouble::InProcessJvm::The();
  jnidouble::RecordingJournal& journal = jvm.journal();
  JNIEnv* env = jvm.AttachThisThread();
  Viewer withHandle = Listened(jnidouble::kListenerClass);
  Viewer withoutHandle = Listened(jnidouble::kSilentListenerClass);
  // The rig's own local references: the components and listeners.
  long rigReferences = jvm.vm().GetHeap().LocalReferencesHeld();

  Rig() { FUZZ_CHECK(Clean()); }

  Viewer Listened(const char* theListenerClass) {
    Viewer viewer;
    st::WindowOptions options;
    options.title = "viewer canvas";
    options.procedure = OwnProcedure;
    viewer.window = st::CreateTestWindow(options);
    FUZZ_CHECK(viewer.window != nullptr);
    jobject component = jvm.NewComponent();
    st::BindComponentWindow(env, component, viewer.window);
    viewer.listener = jvm.NewListener(component, theListenerClass);
    Java_com_orbent_viewer_integration_terarecon_LumbrixNative_listen(env, nullptr,
                                                                      viewer.listener);
    viewer.forwarding = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(viewer.window, GWLP_WNDPROC));
    FUZZ_CHECK(viewer.forwarding != nullptr && viewer.forwarding != OwnProcedure);
    FUZZ_CHECK(jvm.GlobalReferencesTo(viewer.listener) == 1);
    // A failed lookup leaves its exception for the Java caller of listen.
    env->ExceptionClear();
    return viewer;
  }

  // Nothing left behind by the calls so far, and the JNI used correctly
  // (a misuse the real JVM would not survive aborts in the double).
  bool Clean() {
    for (const std::string& warning : journal.Warnings()) {
      std::fprintf(stderr, "JNI misuse: %s\n", warning.c_str());
    }
    jnidouble::Heap& heap = jvm.vm().GetHeap();
    return journal.Warnings().empty() && !jvm.vm().ExceptionPendingHere() &&
           heap.LocalReferencesHeld() == rigReferences && heap.StringsHeld() == 0;
  }
};

// The text handle(String) must get: the payload up to its first NUL, or
// all cbData bytes, each byte the character of that value (ISO 8859-1).
std::u16string ExpectedText(const std::string& thePayload) {
  std::u16string text;
  for (char byte : thePayload) {
    if (byte == '\0') break;
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Rig rig;
  jnidouble::InProcessJvm& jvm = rig.jvm;

  Reader input(data, size);
  const auto flags = static_cast<std::uint8_t>(input.Take(1));
  const auto kind = static_cast<std::uint8_t>(input.Take(1)) & 3;
  UINT message = WM_COPYDATA;
  ULONG_PTR code = kind == 0 ? kNotificationCode : kOtherNotificationCode;
  if (kind == 2) code = static_cast<ULONG_PTR>(input.Take(8));
  if (kind == 3) {
    message = static_cast<UINT>(input.Take(4));
    if (message == WM_NCDESTROY) message = WM_USER;
  }
  own = OwnCalls();
  own.answer = static_cast<LRESULT>(static_cast<std::int32_t>(input.Take(4)));
  const auto wParam = static_cast<WPARAM>(input.Take(4));
  LPARAM lParam = kind == 3 ? static_cast<LPARAM>(input.Take(4)) : 0;

  // The sender's data: exactly cbData bytes.
  const std::string payload(reinterpret_cast<const char*>(input.rest()), input.restSize());
  sentPayload = &payload;
  const std::size_t blockSize = payload.empty() ? 1 : payload.size();
  std::unique_ptr<char[]> block(new char[blockSize]);
  std::memcpy(block.get(), payload.data(), payload.size());
  COPYDATASTRUCT copyData{code, static_cast<DWORD>(payload.size()), block.get()};
  if (payload.empty() && (flags & kFlagNullEmptyData) != 0) copyData.lpData = nullptr;
  const COPYDATASTRUCT sent = copyData;
  if (message == WM_COPYDATA) {
    // Another message numbered WM_COPYDATA comes without a record.
    lParam = kind == 3 ? 0 : reinterpret_cast<LPARAM>(&copyData);
  }

  const bool hasHandle = (flags & kFlagNoHandle) == 0;
  const bool hasVersion18 = (flags & kFlagNoVersion18) == 0;
  const bool attachFails = (flags & kFlagAttachFails) != 0;
  const Viewer& viewer = hasHandle ? rig.withHandle : rig.withoutHandle;
  jvm.SetHandleThrows((flags & kFlagHandleThrows) != 0);
  jvm.vm().newestEnvVersion = hasVersion18 ? JNI_VERSION_1_8 : JNI_VERSION_1_6;
  jvm.SetAttachRefused(attachFails);
  const bool attached = (flags & kFlagThreadDetached) == 0;
  if (!attached) jvm.DetachThisThread();
  rig.journal.Clear();

  if (payload.empty()) ASAN_POISON_MEMORY_REGION(block.get(), 1);
  const LRESULT result = SendMessageA(viewer.window, message, wParam, lParam);
  if (payload.empty()) ASAN_UNPOISON_MEMORY_REGION(block.get(), 1);
  const bool threadStillAsItWas = jvm.ThisThreadAttached() == attached;
  jvm.AttachThisThread();
  // The stand-in keeps every send call for tests to read; nothing here does.
  st::ResetWindowRecords();

  // Every message reaches the window's own procedure once, as sent, and its
  // answer is the sender's.
  FUZZ_CHECK(result == own.answer);
  FUZZ_CHECK(own.count == 1);
  FUZZ_CHECK(own.message == message && own.wParam == wParam && own.lParam == lParam);
  if (lParam != 0 && message == WM_COPYDATA) {
    FUZZ_CHECK(own.data.dwData == sent.dwData && own.data.cbData == sent.cbData &&
               own.data.lpData == sent.lpData);
    FUZZ_CHECK(own.payloadIntact);
    FUZZ_CHECK(copyData.dwData == sent.dwData && copyData.cbData == sent.cbData &&
               copyData.lpData == sent.lpData);
    FUZZ_CHECK(std::memcmp(block.get(), payload.data(), payload.size()) == 0);
  }

  // A notification reaches handle(String) once, with its text, whenever an
  // environment can be had and the listener has the method; a thread the
  // JVM had never seen is attached for it and detached after it. As a real
  // JVM, GetEnv answers a thread not attached JNI_EDETACHED whatever the
  // version, and an attachment without arguments takes no version.
  const bool notification = message == WM_COPYDATA && lParam != 0 &&
                            (code == kNotificationCode || code == kOtherNotificationCode);
  jnidouble::RecordingJournal& journal = rig.journal;
  const std::vector<std::u16string> handled = jvm.TakeHandled(viewer.listener);
  const long attachCalls = journal.CountStartingWith("AttachCurrentThread args=null") -
                           journal.Count("AttachCurrentThread args=null (already attached)");
  const long attaches = journal.Count("AttachCurrentThread args=null");
  const long detaches = journal.Count("DetachCurrentThread");
  if (notification) {
    const bool env = attached ? hasVersion18 : !attachFails;
    FUZZ_CHECK(journal.CountStartingWith("GetEnv ") >= 1);
    FUZZ_CHECK(attachCalls == (attached ? 0 : 1));
    FUZZ_CHECK(detaches == attaches);
    if (env && hasHandle) {
      FUZZ_CHECK(handled.size() == 1);
      FUZZ_CHECK(handled[0] == ExpectedText(payload));
    } else {
      FUZZ_CHECK(handled.empty());
    }
  } else {
    // Other messages need no Java: nothing is handled, nothing attached.
    FUZZ_CHECK(handled.empty());
    FUZZ_CHECK(attachCalls == 0 && detaches == 0);
  }
  FUZZ_CHECK(threadStillAsItWas);

  // Nothing leaked or left pending, and the registrations stay as they were.
  FUZZ_CHECK(rig.Clean());
  for (const Viewer* each : {&rig.withHandle, &rig.withoutHandle}) {
    FUZZ_CHECK(jvm.GlobalReferencesTo(each->listener) == 1);
    FUZZ_CHECK(each->StillSubclassed());
  }
  // The strings of this input are unreachable now: the heap lets them go.
  jvm.vm().CollectGarbage();
  return 0;
}
