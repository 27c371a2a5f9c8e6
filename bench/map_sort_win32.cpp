// The map list's sort on Windows (keys made once a name) against comparing each pair through CompareStringA, under wine.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/win32_now.h"
#include "os/Files.h"

namespace {

// Names equal but for case, and pairs for which the call fails and returns 0, fall back to byte
// order: "Q2DM1.bsp" comes before "q2dm1.bsp". Two different names therefore never tie, which the
// comparison of both sorts' results needs.
bool ByCompareString(const std::string& a, const std::string& b) {
    const int order = ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()),
                                       b.c_str(), static_cast<int>(b.size()));
    return order == CSTR_LESS_THAN || ((order == CSTR_EQUAL || order == 0) && a < b);
}

// Takes a copy, so the caller's rounds keep their order; five values give v[2]. The vector must
// not be empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    for (int count : {10000, 100000}) {
        // A fixed seed for each count, so every run sorts the same names.
        std::mt19937 random(static_cast<unsigned>(count));
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            names.push_back(std::string(random() % 2 ? "Q2dm" : "ctf_") + std::to_string(random() % 1000000) + ".bsp");
        }
        std::vector<double> pairwise, keyed;
        bool same = true;
        for (int round = 0; round < 5; ++round) {  // interleaved
            // Fresh unsorted copies, made before the clock starts, so neither sort profits from an
            // earlier round.
            auto a = names, b = names;
            const double t0 = Now();
            std::sort(a.begin(), a.end(), ByCompareString);
            const double t1 = Now();
            os::SortWithoutRegardToCase(b);
            const double t2 = Now();
            pairwise.push_back(t1 - t0);
            keyed.push_back(t2 - t1);
            same = same && a == b;
        }
        std::printf("sort %d names, median of 5: CompareStringA per pair %.1f ms, the program's %.1f ms (%.2fx), %s\n",
                    count, Median(pairwise), Median(keyed), Median(keyed) / Median(pairwise),
                    same ? "same order" : "ORDERS DIFFER");
    }
}
