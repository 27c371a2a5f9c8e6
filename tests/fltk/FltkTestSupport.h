// What the FLTK tests share: an application per test, the realised widgets, and input sent as FLTK gets it.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Widget.H>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forms/Forms.h"
#include "forms/fltk/FltkBackend.h"
#include "forms/fltk/FltkControl.h"
#include "forms/fltk/FltkForm.h"
#include "tests/fltk/FltkInput.h"

namespace fltktest {

using namespace forms;
using namespace forms::fltk;

inline FltkForm& FormPeer(const TForm& form) { return *static_cast<FltkForm*>(form.FormPeer()); }
inline Fl_Double_Window& WindowOf(const TForm& form) { return FormPeer(form).Window(); }
inline FltkControl& PeerOf(const TControl& control) { return *dynamic_cast<FltkControl*>(control.ControlPeer()); }
inline Fl_Widget& WidgetOf(const TControl& control) { return PeerOf(control).Widget(); }

// Runs a step from inside the next loop iteration: how a test acts while a modal loop runs.
inline void Later(std::function<void()> step) {
    auto* owned = new std::function<void()>(std::move(step));
    Fl::add_timeout(0.0, [](void* data) {
        std::unique_ptr<std::function<void()>> run(static_cast<std::function<void()>*>(data));
        (*run)();
    }, owned);
}

// The pixels of an area of a shown window (window coordinates) as the screen has them, once the
// drawing due has been done; RGB, row by row.
std::vector<unsigned char> ScreenPixels(Fl_Window& window, const Rect& area);
// The same area once the whole window has been drawn afresh: what a change must look like.
std::vector<unsigned char> RepaintedPixels(Fl_Window& window, const Rect& area);

// An application for the test's forms; the backend forgets an earlier run's Terminate.
class FltkTest : public ::testing::Test {
protected:
    void SetUp() override {
        Fltk().Start();
        Fltk().Revive();
        app_ = std::make_unique<TApplication>();
    }
    void TearDown() override {
        app_.reset();
        Fl::check();
    }
    template <class T>
    T& Create() {
        T* form = nullptr;
        app_->CreateForm(form);
        return *form;
    }
    TApplication& App() { return *app_; }

private:
    std::unique_ptr<TApplication> app_;
};

}  // namespace fltktest
