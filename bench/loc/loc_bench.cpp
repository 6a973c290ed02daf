#include "loc/strings.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Every key of the English table, so that a run walks the whole table like a screen rebuild.
QStringList all_keys() {
    QFile file(QStringLiteral(":/loc/strings/en.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object().keys();
}

void run_lookups(benchmark::State& state, const QString& lang, const QStringList& keys) {
    Loc loc;
    loc.set_lang_silently(lang);
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(loc.t(keys.at(i)));
        i = (i + 1) % keys.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_t_present(benchmark::State& state) {
    run_lookups(state, QStringLiteral("ar"), all_keys());
}

// A key that no table has costs two misses and returns the key.
void BM_t_missing(benchmark::State& state) {
    run_lookups(state, QStringLiteral("de"), {QStringLiteral("err_no_such_code")});
}

// What a caller pays when it passes a string literal: the conversion to QString plus the lookup.
void BM_t_from_literal(benchmark::State& state) {
    Loc loc;
    for (auto _ : state) {
        benchmark::DoNotOptimize(loc.t("voted_progress"));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_t_filled(benchmark::State& state) {
    Loc loc;
    const QString key = QStringLiteral("voted_progress");
    for (auto _ : state) {
        benchmark::DoNotOptimize(loc.t(key, {3, 7}));
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_t_present);
BENCHMARK(BM_t_missing);
BENCHMARK(BM_t_from_literal);
BENCHMARK(BM_t_filled);

BENCHMARK_MAIN();
