#pragma once
// Collects the benchmark runs instead of printing them, and prints the one table of figures:
// each with its baseline, their ratio and its goal.
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

class BenchTable final : public benchmark::BenchmarkReporter {
public:
    struct Row {
        std::string figure;
        std::string unit;
        std::optional<double> measured;
        std::optional<double> baseline;
        std::string goal;        // as printed
        std::optional<bool> met; // empty when the figure has no goal or was not measured
        std::string note;
    };

    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;

    // The run's time per iteration in its own unit; empty when it did not run or failed.
    std::optional<double> Time(const std::string& name) const;
    std::optional<double> Counter(const std::string& name, const std::string& counter) const;
    std::string Error(const std::string& name) const;

    void Add(Row row) { m_rows.push_back(std::move(row)); }
    void Print(std::ostream& out) const;
    // Rows whose goal was missed.
    int Missed() const;

private:
    std::map<std::string, Run> m_runs;
    std::set<std::string> m_medians;
    std::vector<Row> m_rows;
};
