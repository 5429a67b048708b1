#include "bench/BenchTable.h"

#include <cstdio>
#include <iomanip>

namespace {
std::string Number(const std::optional<double>& value, int decimals)
{
    if (!value)
        return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, *value);
    return text;
}

constexpr int FigureWidth = 54;

int DecimalsFor(double value) { return value >= 100.0 || value == 0.0 ? 0 : 1; }
} // namespace

bool BenchTable::ReportContext(const Context&) { return true; }

void BenchTable::ReportRuns(const std::vector<Run>& runs)
{
    // With repetitions, the median stands for the benchmark; without, its one run does.
    for (const Run& run : runs) {
        const std::string name = run.run_name.str();
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            m_runs.insert_or_assign(name, run);
        else if (run.run_type == Run::RT_Iteration && !m_medians.contains(name))
            m_runs.insert_or_assign(name, run);
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            m_medians.insert(name);
    }
}

std::optional<double> BenchTable::Time(const std::string& name) const
{
    const auto it = m_runs.find(name);
    if (it == m_runs.end() || it->second.error_occurred)
        return std::nullopt;
    return it->second.GetAdjustedRealTime();
}

std::optional<double> BenchTable::Counter(const std::string& name, const std::string& counter) const
{
    const auto it = m_runs.find(name);
    if (it == m_runs.end() || it->second.error_occurred)
        return std::nullopt;
    const auto found = it->second.counters.find(counter);
    if (found == it->second.counters.end())
        return std::nullopt;
    return found->second.value;
}

std::string BenchTable::Error(const std::string& name) const
{
    const auto it = m_runs.find(name);
    if (it == m_runs.end())
        return "not run";
    return it->second.error_occurred ? it->second.error_message : std::string();
}

void BenchTable::Print(std::ostream& out) const
{
    out << std::left << std::setw(FigureWidth) << "Figure" << std::right << std::setw(12) << "Measured" << std::setw(12)
        << "Baseline" << std::setw(8) << "Ratio"
        << "  " << std::left << std::setw(10) << "Goal"
        << "Result\n";
    out << std::string(FigureWidth + 12 + 12 + 8 + 2 + 10 + 6, '-') << "\n";
    for (const Row& row : m_rows) {
        std::optional<double> ratio;
        if (row.measured && row.baseline && *row.baseline > 0.0)
            ratio = *row.measured / *row.baseline;
        const std::string result = !row.met ? (row.measured ? "" : "n/a") : *row.met ? "met" : "MISSED";
        out << std::left << std::setw(FigureWidth) << (row.figure + " (" + row.unit + ")") << std::right
            << std::setw(12) << Number(row.measured, row.measured ? DecimalsFor(*row.measured) : 0) << std::setw(12)
            << (row.baseline ? Number(row.baseline, DecimalsFor(*row.baseline)) : std::string("-")) << std::setw(8)
            << (ratio ? Number(ratio, 2) : std::string("-")) << "  " << std::left << std::setw(10)
            << (row.goal.empty() ? "-" : row.goal) << result;
        if (!row.note.empty())
            out << "  " << row.note;
        out << "\n";
    }
}

int BenchTable::Missed() const
{
    int missed = 0;
    for (const Row& row : m_rows)
        if (row.met && !*row.met)
            ++missed;
    return missed;
}
