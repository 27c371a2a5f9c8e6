// What a keystroke costs in the memo's text model (the Windows memo's): a small roster against a large one.
#include <benchmark/benchmark.h>

#include <string>

#include "forms/MemoModel.h"

namespace {

// A roster of `bytes` bytes: CR LF lines of the width of a bot entry, wrapped by the field.
std::string Roster(std::size_t bytes) {
    std::string text;
    const std::string line = "Bot \"Gr\xfcn\" male/grunt, with a comment long enough to wrap in the editor\r\n";
    while (text.size() < bytes) text += line;
    text.resize(bytes);
    return text;
}

forms::MemoModel Model(std::size_t bytes) {
    forms::MemoModel model;
    forms::MemoModel::Metrics metrics;
    metrics.Widths.fill(6);
    metrics.Tab = 48;
    metrics.Average = 6;
    model.SetMetrics(metrics);
    model.SetLayout(true, 280);
    model.SetText(Roster(bytes));
    return model;
}

// A character typed in the middle of the text, then taken back with Backspace: two edits a round.
void TypeInTheMiddle(benchmark::State& state) {
    forms::MemoModel model = Model(static_cast<std::size_t>(state.range(0)));
    model.Select(model.Size() / 2, false);
    for (auto _ : state) {
        model.Type("x");
        model.Backspace();
        benchmark::DoNotOptimize(model.LineCount());
    }
    state.SetLabel(std::to_string(model.LineCount()) + " lines");
}
BENCHMARK(TypeInTheMiddle)->Arg(16 << 10)->Arg(20 << 20)->Arg(60 << 20)->Unit(benchmark::kMicrosecond);

// A click in the middle before each edit, so that each is an undo step of its own.
void StepInTheMiddle(benchmark::State& state) {
    forms::MemoModel model = Model(static_cast<std::size_t>(state.range(0)));
    const std::size_t middle = model.Size() / 2;
    for (auto _ : state) {
        model.Select(middle, false);
        model.Type("x");
        model.Select(middle + 1, false);
        model.Backspace();
        benchmark::DoNotOptimize(model.LineCount());
    }
}
BENCHMARK(StepInTheMiddle)->Arg(16 << 10)->Arg(20 << 20)->Arg(60 << 20)->Unit(benchmark::kMicrosecond);

// A character typed at the start and taken back, then the same at the end: the worst case, the
// first keystroke after a jump from one end of the text to the other, where the bytes between
// move once; the Backspace after each costs what TypeInTheMiddle's does.
void TypeAtBothEnds(benchmark::State& state) {
    forms::MemoModel model = Model(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        for (const bool end : {false, true}) {
            model.Select(end ? model.Size() : 0, false);
            model.Type("x");
            model.Backspace();
        }
        benchmark::DoNotOptimize(model.LineCount());
    }
}
BENCHMARK(TypeAtBothEnds)->Arg(16 << 10)->Arg(20 << 20)->Unit(benchmark::kMicrosecond);

// The same text laid out whole, as a change of the field's width does.
void LayOutWhole(benchmark::State& state) {
    forms::MemoModel model = Model(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        model.SetLayout(true, 280);
        benchmark::DoNotOptimize(model.LineCount());
    }
}
BENCHMARK(LayOutWhole)->Arg(16 << 10)->Arg(20 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
