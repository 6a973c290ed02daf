/*
 * Counts errors and refused requests in arrays that run parallel to fixed lists of codes and
 * statuses, and renders these and the plain counters as Prometheus text. An index found in a list
 * is the index of its counter, and rendering walks the same lists to label the values. Each
 * counter is loaded separately, so one page may mix values from slightly different moments.
 */
#include "core/metrics.h"

namespace gt::core {

// Finds the code by a linear search and bumps the counter at the same index.
void Metrics::count_error(std::string_view code) {
    for (std::size_t i = 0; i < gt::err::ALL.size(); ++i) {
        if (gt::err::ALL[i] == code) {
            ++errors[i];
            return;
        }
    }
    // No match: the extra slot past the known codes takes it, so the errors array must stay one
    // longer than the list.
    ++errors[gt::err::ALL.size()];
}

// A status that isn't in the list is counted nowhere, as there is no slot for others here.
void Metrics::count_http_refusal(int status) {
    for (std::size_t i = 0; i < std::size(HTTP_REFUSALS); ++i)
        if (HTTP_REFUSALS[i] == status) ++http_refused[i];
}

std::string Metrics::prometheus() const {
    std::string out;
    // Writes one unlabelled metric with its header. The value is generic because gauges are signed
    // and counters unsigned; metric("rooms", "gauge", "Rooms open.", 3) ends in "gloamtide_rooms
    // 3".
    auto metric = [&out](std::string_view name, std::string_view type, std::string_view help, auto value) {
        out += "# HELP gloamtide_" + std::string(name) + " " + std::string(help) + "\n";
        out += "# TYPE gloamtide_" + std::string(name) + " " + std::string(type) + "\n";
        out += "gloamtide_" + std::string(name) + " " + std::to_string(value) + "\n";
    };
    metric("connections", "gauge", "WebSocket connections open.", connections.load());
    metric("connections_total", "counter", "WebSocket connections accepted.", connections_total.load());
    metric("signed_in", "gauge", "Connections signed in to an account.", signed_in.load());
    metric("rooms", "gauge", "Rooms open.", rooms.load());
    metric("games", "gauge", "Rooms with a game under way.", games.load());
    metric("messages_in_total", "counter", "Text messages received.", messages_in.load());
    metric("messages_out_total", "counter", "Text messages sent.", messages_out.load());
    metric("voice_frames_in_total", "counter", "Voice frames received.", voice_in.load());
    metric("voice_frames_out_total", "counter", "Voice frames relayed.", voice_out.load());
    metric("voice_frames_dropped_total", "counter", "Voice frames dropped (size, rate, slow reader).",
           voice_dropped.load());
    metric("http_requests_total", "counter", "HTTP requests served.", http_requests.load());
    metric("slow_disconnects_total", "counter", "Connections closed for a text backlog.",
           slow_disconnects.load());
    metric("connections_refused_total", "counter", "Connections cut at once for the per-address caps.",
           connections_refused.load());
    metric("flood_disconnects_total", "counter", "Connections closed for sending far beyond their budgets.",
           flood_disconnects.load());
    metric("metrics_token_failures_total", "counter", "Wrong tokens for /metrics on the game port.",
           metrics_token_failures.load());
    // A process running alone leaves these series out altogether instead of showing zeros.
    if (cluster.load()) {
        metric("cluster_notices_sent_total", "counter", "Notices sent to the other processes.",
               cluster_notices_sent.load());
        metric("cluster_notices_received_total", "counter", "Notices heard from the other processes.",
               cluster_notices_received.load());
        metric("cluster_notices_missed_total", "counter",
               "Times the listening connection broke (notices meanwhile were missed; rows were read again).",
               cluster_listen_lost.load());
        metric("cluster_processes_dropped_total", "counter", "Silent processes whose rows this one dropped.",
               cluster_processes_dropped.load());
        metric("cluster_rooms", "gauge", "Rooms of this process registered for the others.",
               cluster_rooms.load());
        metric("cluster_sessions", "gauge", "Accounts signed in here, as the others see them.",
               cluster_sessions.load());
    }
    // Written by hand because the labelled samples share one HELP and TYPE header, which the
    // helper would repeat for each of them.
    out += "# HELP gloamtide_http_refused_total HTTP requests refused before they were served, by status.\n"
           "# TYPE gloamtide_http_refused_total counter\n";
    for (std::size_t i = 0; i < std::size(HTTP_REFUSALS); ++i)
        out += "gloamtide_http_refused_total{status=\"" + std::to_string(HTTP_REFUSALS[i]) + "\"} " +
               std::to_string(http_refused[i].load()) + "\n";
    out += "# HELP gloamtide_errors_total Error messages sent, by code.\n# TYPE gloamtide_errors_total "
           "counter\n";
    // Runs one past the known codes to reach the last slot, labelled "other". Codes still at zero
    // are written too, so a series exists before its first error.
    for (std::size_t i = 0; i <= gt::err::ALL.size(); ++i) {
        std::string code = i < gt::err::ALL.size() ? std::string(gt::err::ALL[i]) : "other";
        out += "gloamtide_errors_total{code=\"" + code + "\"} " + std::to_string(errors[i].load()) + "\n";
    }
    return out;
}

} // namespace gt::core
