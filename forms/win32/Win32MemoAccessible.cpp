// What screen readers read of the memo: the system's object for its window, told that it is an
// editable text whose value is the whole text. Everything else is the system's.
#include "forms/win32/Win32MemoAccessible.h"

#include <oleacc.h>

#include <string>

namespace forms::win32 {

namespace {

// Wraps the system's standard accessible object for the memo's window and answers role, state and
// value of the window itself; the other IAccessible calls are forwarded unchanged. AnswerGetObject
// builds the pair when WM_GETOBJECT asks for the client object, passes it to oleacc and drops its
// own reference. IsSelf tells whether a question is about the window or about one of its children,
// which the standard object answers. The value is read from the window at each call, so no copy
// can go stale.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// Takes over the caller's reference to the standard object without an AddRef and gives it up in
// the last Release. The standard object must therefore not be released by whoever constructs this.
class MemoAccessible final : public IAccessible {
public:
    MemoAccessible(HWND hwnd, IAccessible* standard) : hwnd_(hwnd), standard_(standard) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (!out) return E_POINTER;
        // IAccessible derives from IDispatch and that from IUnknown, so one pointer serves all
        // three. Other interfaces of the standard object are not passed on: a pointer from it
        // would lead back to the unwrapped object.
        if (id == IID_IUnknown || id == IID_IDispatch || id == IID_IAccessible) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local, because after the delete the member can no longer be read
        // for the return value.
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) {
            standard_->Release();
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // The role, state and value of the field itself are an edit's.
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!IsSelf(child)) return standard_->get_accRole(child, role);
        if (!role) return E_POINTER;
        role->vt = VT_I4;
        role->lVal = ROLE_SYSTEM_TEXT;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        const HRESULT result = standard_->get_accState(child, state);
        // The bit is added to the system's state, so focus and visibility stay as reported. It
        // comes from the window style at the time of the call, so a change by EM_SETREADONLY shows
        // in the next answer.
        if (SUCCEEDED(result) && IsSelf(child) && state->vt == VT_I4) {
            if (GetWindowLongA(hwnd_, GWL_STYLE) & ES_READONLY) state->lVal |= STATE_SYSTEM_READONLY;
        }
        return result;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (!IsSelf(child)) return standard_->get_accValue(child, value);
        if (!value) return E_POINTER;
        const int length = GetWindowTextLengthA(hwnd_);
        std::string bytes(static_cast<std::size_t>(length) + 1, '\0');
        // The buffer has room for the terminating null, which the returned count leaves out, so
        // the resize cuts it off: for "ab" the buffer is 3 bytes and ends up as 2.
        bytes.resize(static_cast<std::size_t>(GetWindowTextA(hwnd_, bytes.data(), length + 1)));
        // This first call only counts. A double-byte pair becomes one wide character, so the count
        // can be below the byte count; an empty text gives 0 and ends as an empty BSTR, not as a
        // null one.
        const int wide = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        *value = SysAllocStringLen(nullptr, static_cast<UINT>(wide));
        if (!*value) return E_OUTOFMEMORY;
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), *value, wide);
        return S_OK;
    }

    // The rest as the system has it for any window.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return standard_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
        return standard_->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argument) override {
        return standard_->Invoke(member, id, locale, flags, params, result, exception, argument);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return standard_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        return standard_->get_accChild(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return standard_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return standard_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override { return standard_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
        return standard_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return standard_->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return standard_->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

private:
    // Private, so that the object can only go through Release and cannot be put on the stack.
    ~MemoAccessible() = default;
    HWND hwnd_;
    IAccessible* standard_;
    // Starts with the creator's own reference, which AnswerGetObject gives back.
    LONG references_ = 1;
};

}  // namespace

LRESULT AnswerGetObject(HWND memo, WPARAM wParam, LPARAM lParam) {
    // Object ids are signed 32-bit values and OBJID_CLIENT is negative. Compared at the full width
    // of LPARAM, an id that arrives without sign extension would not match.
    if (static_cast<LONG>(lParam) != OBJID_CLIENT) return DefWindowProcA(memo, WM_GETOBJECT, wParam, lParam);
    IAccessible* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(memo, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&standard)))) {
        return DefWindowProcA(memo, WM_GETOBJECT, wParam, lParam);
    }
    auto* object = new MemoAccessible(memo, standard);
    // On success oleacc holds references of its own, so the Release below leaves the object alive
    // for the client. On failure that Release is the last one and frees the wrapper and the
    // standard object.
    const LRESULT result = LresultFromObject(IID_IAccessible, wParam, object);
    object->Release();
    return result;
}

}  // namespace forms::win32
