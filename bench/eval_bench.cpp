// Expression evaluator benchmark: plain numbers through evalExpression (as a numeric field calls
// it, closing parentheses) against wcstod on the same texts, and a mix of expressions against
// wcstod reading every number literal in them. Prints evaluations per second and their ratio.
#include "bench_stats.h"
#include "eval.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

namespace {

constexpr int kTexts = 4096;
constexpr int kRounds = 100;

void row(const char* figure, double project, double baseline) {
    std::printf("%-52s %9.2fM/s %9.2fM/s %8.3f\n", figure, project / 1e6, baseline / 1e6,
                project / baseline);
}

// Numbers of the kinds typed into fields: integers, fractions, long fractions, exponents.
std::vector<std::wstring> plainNumbers() {
    std::vector<std::wstring> texts;
    unsigned seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    wchar_t buffer[64];
    for (int i = 0; i < kTexts; ++i) {
        const unsigned r = next();
        switch (i % 4) {
        case 0:
            std::swprintf(buffer, 64, L"%u", r % 100000);
            break;
        case 1:
            std::swprintf(buffer, 64, L"%u.%02u", r % 1000, r % 100);
            break;
        case 2:
            std::swprintf(buffer, 64, L"%.15g", r / 16777216.0 * 1000.0);
            break;
        default:
            std::swprintf(buffer, 64, L"%.6e", r / 3.0);
            break;
        }
        texts.emplace_back(buffer);
    }
    return texts;
}

std::vector<std::wstring> expressions() {
    const wchar_t* mix[] = {L"2*pi",
                            L"sqrt(2)",
                            L"100/3",
                            L"(1+2)*3-4/5",
                            L"sin(30)+cos(60)",
                            L"2^10-1",
                            L"12,5*4",
                            L"abs(-7,25)%2",
                            L"log10(1000)>=3",
                            L"(((1+2)*(3+4))/(5-6)",
                            L"atan(1)*4/180*pi",
                            L"1e3+2,5e-1"};
    std::vector<std::wstring> texts;
    for (int i = 0; i < kTexts; ++i) texts.emplace_back(mix[i % std::size(mix)]);
    return texts;
}

// The number literals of a text, as wcstod would be pointed at them.
std::vector<std::wstring> literalsOf(const std::vector<std::wstring>& texts) {
    std::vector<std::wstring> literals;
    for (const std::wstring& text : texts) {
        for (std::size_t i = 0; i < text.size();) {
            if (!std::iswdigit(text[i])) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < text.size() &&
                   (std::iswdigit(text[j]) || text[j] == L',' || text[j] == L'.' ||
                    text[j] == L'e' || (text[j] == L'-' && text[j - 1] == L'e')))
                ++j;
            std::wstring literal = text.substr(i, j - i);
            std::replace(literal.begin(), literal.end(), L',', L'.');
            literals.push_back(literal);
            i = j;
        }
    }
    return literals;
}

volatile double sink = 0.0;

double projectRate(const std::vector<std::wstring>& texts) {
    const auto t = std::chrono::steady_clock::now();
    double total = 0.0;
    int failures = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (const std::wstring& text : texts) {
            double value = 0.0;
            if (evalExpression(text.c_str(), &value, true) != EV_OK) ++failures;
            total += value;
        }
    }
    sink = total;
    if (failures) std::fprintf(stderr, "bench: %d evaluations failed\n", failures);
    return static_cast<double>(texts.size()) * kRounds / seconds(t);
}

// The baseline's rate is counted per text of the project's side, so both rows compare the same
// amount of user input.
double wcstodRate(const std::vector<std::wstring>& literals, std::size_t texts) {
    const auto t = std::chrono::steady_clock::now();
    double total = 0.0;
    for (int round = 0; round < kRounds; ++round)
        for (const std::wstring& literal : literals) total += std::wcstod(literal.c_str(), nullptr);
    sink = total;
    return static_cast<double>(texts) * kRounds / seconds(t);
}

} // namespace

int main() {
    std::printf("%-52s %11s %11s %8s\n", "figure", "project", "baseline", "ratio");
    const std::vector<std::wstring> numbers = plainNumbers();
    const std::vector<std::wstring> mix = expressions();
    const std::vector<std::wstring> mixLiterals = literalsOf(mix);

    // Best of five, interleaved, so that one slow pass of either side does not decide.
    double numbersProject = 0, numbersBase = 0, mixProject = 0, mixBase = 0;
    for (int pass = 0; pass < 5; ++pass) {
        numbersBase = std::max(numbersBase, wcstodRate(numbers, numbers.size()));
        numbersProject = std::max(numbersProject, projectRate(numbers));
        mixBase = std::max(mixBase, wcstodRate(mixLiterals, mix.size()));
        mixProject = std::max(mixProject, projectRate(mix));
    }
    row("evalExpression plain numbers vs wcstod", numbersProject, numbersBase);
    row("evalExpression expression mix vs wcstod of literals", mixProject, mixBase);
    std::printf("goal: plain numbers within 2 x of wcstod (ratio at least 0.5): %s\n",
                numbersProject >= 0.5 * numbersBase ? "met" : "MISSED");
    return 0;
}
