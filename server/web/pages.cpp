#include "web/pages.h"

#include "web/routes.h"

namespace gt::web {
namespace {

constexpr std::string_view STYLE =
    R"(body{margin:0;background:#14100c;color:#eadfc8;font:17px/1.6 Georgia,"Noto Serif",serif}
main{max-width:40em;margin:0 auto;padding:2em 1.2em 4em}
h1{color:#d4a531;font-weight:normal;letter-spacing:.04em;border-bottom:1px solid #4a3a24;padding-bottom:.3em}
h2{color:#c9b996;font-weight:normal;margin-top:1.6em}
a{color:#e2ac78}
nav{font-size:.9em;margin-top:3em;color:#8a7a62}
table{border-collapse:collapse}td,th{border:1px solid #4a3a24;padding:.25em .6em;text-align:left}
.warning{color:#f0a08a;font-weight:bold}
button{font:inherit;color:#eadfc8;background:#2a2118;border:1px solid #6a5434;border-radius:6px;
padding:.5em 1.2em;margin:.5em .8em .5em 0;cursor:pointer}
)";

} // namespace

std::string escape_html(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string html_page(std::string_view title, std::string_view body) {
    std::string out = R"(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>)";
    out += title;
    out += R"( · Gloamtide</title>
<link rel="stylesheet" href="/site.css">
</head>
<body><main>
<h1>)";
    out += title;
    out += "</h1>\n";
    out += body;
    out += R"(
<nav><a href="/rules.html">Rules</a> · <a href="/privacy.html">Privacy</a> · <a href="/terms.html">Terms</a> · <a href="/support.html">Support</a></nav>
</main></body>
</html>
)";
    return out;
}

std::string site_css() {
    return std::string(STYLE);
}

std::string privacy_page() {
    return html_page("Privacy", R"(
<p>Gloamtide keeps as little about you as a game of whispers allows. This page says what that is.</p>
<h2>What the server keeps</h2>
<ul>
<li><b>Your account</b>: a random account number your device made up on its first start, and a salted fingerprint of
the account secret that goes with it. The secret itself never reaches our disk, so nobody here can read it back.</li>
<li><b>Your profile</b>: the name, portrait, gender and country you chose, the number after your name (the tag that
lets friends find you), and your two privacy switches.</li>
<li><b>Your progress</b>: games played, won and lost, streaks, experience, level, and the frames and titles you have
earned.</li>
<li>When the account was made.</li>
</ul>
<h2>What the server does not keep</h2>
<ul>
<li>Table chat and voice. Both are passed on live to the players at your table who may hear them, and forgotten at
once. Voice is never recorded.</li>
<li>Your roles, votes and night choices after the game is over, beyond the win or loss they count toward.</li>
<li>Your address or device, beyond what a connection needs while it is open.</li>
</ul>
<h2>Who sees what</h2>
<p>Players at your table see your name, portrait, country, level, frame and title. Your secret role is shown to no
one but you (and, if you are mafia, to your partners) until you fall or the game ends. With "show online" off,
friends do not see when you are playing.</p>
<h2>Deleting</h2>
<p>Signing out on a device gives that device a fresh identity. To remove an account and its progress for good,
use "delete account" in the account sheet; it cannot be undone.</p>
)");
}

std::string terms_page() {
    return html_page("Terms of play", R"(
<p>By joining a table you agree to keep the game fun for the other people at it.</p>
<h2>Fair play</h2>
<ul>
<li>Play your role. Lying in character is the game; cheating outside it is not.</li>
<li>Do not share your role or what you learned at night through any channel outside the game, and do not play
several seats at one table.</li>
<li>Do not try to break, flood or overload the server. Connections that do are closed.</li>
</ul>
<h2>Respect</h2>
<ul>
<li>No harassment, hate, threats or sexual content, in chat, voice, names or pictures.</li>
<li>Players who are reported and found to break these terms may be muted or banned.</li>
</ul>
<h2>Your account</h2>
<p>Your account lives on your device as a secret only that device holds. Keep it safe: linking the account to
Google lets you bring it back on a new device. Lost secrets cannot be recovered otherwise.</p>
<h2>The service</h2>
<p>Gloamtide is offered as it is. Tables may be interrupted by updates or network trouble; the server holds a
dropped player's seat for a minute so they can come back.</p>
)");
}

std::string rules_page() {
    return html_page("How Gloamtide is played", R"(
<p>A town of four to fifteen players. Some of them are mafia. The town must find them before the mafia outnumber
everyone else.</p>
<h2>The roles</h2>
<table>
<tr><th>Role</th><th>Side</th><th>At night</th></tr>
<tr><td>Mafia</td><td>mafia</td><td>Together choose one victim who is not mafia. Mafia know each other.</td></tr>
<tr><td>Detective</td><td>town</td><td>Check one other player and learn whether they are mafia.</td></tr>
<tr><td>Doctor</td><td>town</td><td>Protect one player, yourself included, from tonight's attack.</td></tr>
<tr><td>Citizen</td><td>town</td><td>Sleep, and listen well by day.</td></tr>
</table>
<p>Every game has one detective and one doctor. The mafia number 1 for 4–7 players, 2 for 8–11 and 3 for 12–15,
unless the host fixes another number; the town always keeps a majority at the start. Everyone else is a citizen.
You see only your own role, until a player falls: then everyone sees theirs. At the end every role is shown.</p>
<h2>A round</h2>
<ol>
<li><b>Night.</b> The mafia, the doctor and the detective choose in secret. A new choice replaces the old one. If
the mafia disagree, the player chosen most dies; a tie goes to the earliest choice. If the doctor protected that
player, nobody dies. The night ends when every living night role has chosen, or when time runs out.</li>
<li><b>Day.</b> The town hears what happened and talks. In limited discussion each living player has a speaking
turn in seat order; the host can hand the floor around or call the vote early, a speaker may pass, and the vote
starts when most of the living ask to skip. In open discussion everyone talks freely.</li>
<li><b>Vote.</b> Every living player votes for another living player or abstains. The player with the most votes
is out; a tie sends nobody out. The vote ends when all have voted or time runs out.</li>
<li><b>Result.</b> The outcome is shown, and the next night falls.</li>
</ol>
<h2>Winning</h2>
<p>The town wins when no mafia is left alive. The mafia win when the living mafia are at least as many as all
other living players. The check is made after every night and every vote.</p>
<h2>Talking</h2>
<p>In the lobby, while roles are dealt, after a vote and after the game, everyone may talk. By day and during the
vote only the living may talk. At night only the living mafia may talk, and only the mafia hear them.</p>
<h2>Time</h2>
<table>
<tr><th>Pace</th><th>Night</th><th>Speaking turn</th><th>Vote</th><th>Result</th></tr>
<tr><td>Short</td><td>25 s</td><td>20 s</td><td>20 s</td><td>6 s</td></tr>
<tr><td>Medium</td><td>35 s</td><td>30 s</td><td>30 s</td><td>8 s</td></tr>
<tr><td>Long</td><td>50 s</td><td>45 s</td><td>45 s</td><td>10 s</td></tr>
</table>
<p>Roles are shown for 6 seconds and the final result for 8. A player who leaves or loses the connection for more
than a minute during a game falls, and the game goes on if it can.</p>
<h2>Practice players</h2>
<p>When a quick-play table waits too long for people, practice players (marked as bots) fill it to five. They
leave when people need their seats.</p>
)");
}

std::string support_page(const SiteInfo& site) {
    std::string contact =
        site.support_email.empty()
            ? std::string("<p>Use the support link in the game's settings to write to us.</p>")
            : "<p>Write to <a href=\"mailto:" + escape_html(site.support_email) + "\">" +
                  escape_html(site.support_email) +
                  "</a>. Tell us your name with its number (as in Name#1234) and what happened.</p>";
    return html_page("Support", R"(
<h2>The game cannot connect</h2>
<p>Check your connection and try again; the game retries by itself. If you dropped out of a table, it holds your
seat for a minute and takes you back in when you return.</p>
<h2>My progress is gone</h2>
<p>Your account lives on your device. On a new device, or after signing out, the game starts a new account. Link
your account to Google in the account sheet, and you can bring it back anywhere.</p>
<h2>Someone is breaking the rules</h2>
<p>Report the player from their card or from the friends sheet, and block them if you never want to meet them
again.</p>
<h2>Deleting my account</h2>
<p>Open the account sheet and choose "delete account". Your profile and progress are removed for good.</p>
<h2>Contact</h2>
)" + contact);
}

std::string not_found_page() {
    return html_page("Nothing here",
                     "<p>This page is not part of the town. Try the <a href=\"/rules.html\">rules</a>.</p>");
}

} // namespace gt::web
