// The accessibility services' annotation of a window's value, and its change event.
#include "platform/win32/win32_accessible_value.h"

// NOTE: initguid.h before oleacc.h defines the services' class and property ids here.
#include <initguid.h>
#include <oleacc.h>

namespace platform::win32 {
namespace {

using CoInitializeExFn = HRESULT(WINAPI*)(LPVOID, DWORD);
using CoCreateInstanceFn = HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
using CoUninitializeFn = void(WINAPI*)();

// A null module gives a null pointer, so a library that did not load and an export that is missing
// look the same to callers, who test only the result.
template <class F>
F Function(HMODULE module, const char* name) {
  return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                : nullptr;
}

}  // namespace

AccessibleValue::~AccessibleValue() {
  // The order matters: the annotation is removed while services_ is still alive, the interface is
  // released before COM ends, and ole32 goes last because CoUninitialize is looked up in it.
  Clear();
  if (services_) services_->Release();
  if (comStarted_)
    if (auto uninitialize = Function<CoUninitializeFn>(ole32_, "CoUninitialize")) uninitialize();
  if (ole32_) FreeLibrary(ole32_);
}

bool AccessibleValue::Connect() {
  // One attempt per object: a failure is remembered too, and later calls return false without
  // loading ole32 again.
  if (tried_) return services_ != nullptr;
  tried_ = true;
  ole32_ = LoadLibraryW(L"ole32.dll");
  auto initialize = Function<CoInitializeExFn>(ole32_, "CoInitializeEx");
  auto create = Function<CoCreateInstanceFn>(ole32_, "CoCreateInstance");
  if (!initialize || !create) return false;
  // NOTE: S_FALSE (already started on this thread) must be balanced too; RPC_E_CHANGED_MODE
  // must not.
  comStarted_ = SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED));
  void* services = nullptr;
  if (FAILED(create(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                    &services)))
    return false;
  services_ = static_cast<IAccPropServices*>(services);
  return true;
}

void AccessibleValue::Set(HWND hwnd, const std::wstring& value) {
  if (!hwnd || (hwnd == hwnd_ && value == value_)) return;
  // Read before hwnd_ is overwritten: the first value for a window raises no event, a different
  // one for the same window does.
  const bool changed = hwnd == hwnd_;
  hwnd_ = hwnd;
  value_ = value;
  if (Connect())
    services_->SetHwndPropStr(hwnd_, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                              PROPID_ACC_VALUE, value_.c_str());
  if (changed) NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd_, OBJID_CLIENT, CHILDID_SELF);
}

void AccessibleValue::Clear() {
  // Without services there is no annotation to remove. The fields are reset either way, so a
  // second call does nothing and the next Set counts as a first one.
  if (hwnd_ && services_) {
    MSAAPROPID props[] = {PROPID_ACC_VALUE};
    services_->ClearHwndProps(hwnd_, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, props, 1);
  }
  hwnd_ = nullptr;
  value_.clear();
}

}  // namespace platform::win32
