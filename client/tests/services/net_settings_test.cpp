/*
 * Checks how the client's identity, profile and options pass through the settings file, and how
 * the account secret is sealed there with a key from a key store. Most cases build a client with
 * rig.make, change it through setters, save, and read the file as text or build a second client on
 * the same directory to see what comes back. The key store is swapped through rig.keys before the
 * next make, which lets a test play a lost key, a missing keychain or one that re-enters the poll
 * loop. The parser, the cipher and the fallback key store are also tested directly, without a
 * client.
 */
#include "net/credential_cipher.h"
#include "net/settings_file.h"
#include "net_rig.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Anchored at both ends and lowercase: groups of 8, 4, 4, 4 and 12 hex digits, so extra characters
// around an id fail the match.
const QRegularExpression ACCOUNT_ID("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
const QRegularExpression SECRET("^[0-9a-f]{64}$");

// Flattens the file to "section/key" names in file order, so a test can compare both the set of
// keys and their sequence. "[net]" followed by session="x" gives "net/session". The name ends at
// the first '=', so a value may hold more of them.
QStringList keys_in_order(const QString& text) {
    QStringList out;
    QString section;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith('['))
            section = line.mid(1, line.size() - 2);
        else
            out << section + "/" + line.left(line.indexOf('='));
    }
    return out;
}

// ASSERT_TRUE returns from this helper, not from the test that called it, and it compiles here
// because the helper returns void.
void write_file(const QString& path, const QString& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

TEST(NetSettings, FirstRunMakesAnIdentityAndWritesEveryKeyInOrder) {
    NetRig rig;
    Net& net = rig.make();
    EXPECT_TRUE(ACCOUNT_ID.match(net.account()).hasMatch()) << net.account().toStdString();
    EXPECT_TRUE(SECRET.match(net.account_secret()).hasMatch());
    EXPECT_FALSE(net.google_linked());
    EXPECT_EQ(net.settings_path(), rig.dir.path() + "/settings.cfg");
    const QString text = rig.settings_text();
    EXPECT_EQ(keys_in_order(text),
              (QStringList{"net/session", "player/name", "player/lang", "player/gender", "player/country",
                           "player/avatar", "player/profile_done", "sound/voices", "privacy/show_online",
                           "privacy/allow_join", "account/id", "account/secret"}));
    EXPECT_TRUE(text.contains("lang=\"en\""));
    EXPECT_FALSE(text.contains(net.account_secret())) << "the secret is sealed at rest";
    EXPECT_TRUE(text.contains("secret=\"" + CredentialCipher::PREFIX));
    EXPECT_TRUE(text.contains(net.account()));
    // The masked bits must be zero: neither the group nor other users may read the file, though
    // most of its keys are plain text.
    EXPECT_EQ(QFile(net.settings_path()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              0);
}

TEST(NetSettings, ValuesReadBackWithTheirTypes) {
    NetRig rig;
    Net& net = rig.make();
    // The name holds a quote, '=', brackets and a newline, which all have a meaning in the file
    // format, so it comes back intact only if writing and parsing agree on escaping.
    net.set_player_name("Ly \"la\" = [x]\nnext");
    net.set_gender("f");
    net.set_country("EG");
    net.set_avatar(12);
    net.set_profile_done(true);
    net.set_voices_on(false);
    net.set_privacy(true, false);
    const QString account = net.account();
    const QString secret = net.account_secret();
    // The language comes from the environment, not from a setter on the client. It is changed
    // before the save so that the file gets "de".
    rig.lang = "de";
    net.save_settings();
    Net& again = rig.make();
    EXPECT_EQ(again.player_name(), "Ly \"la\" = [x]\nnext");
    EXPECT_EQ(again.saved_lang(), "de");
    EXPECT_EQ(again.gender(), "f");
    EXPECT_EQ(again.country(), "EG");
    EXPECT_EQ(again.avatar(), 12);
    EXPECT_TRUE(again.profile_done());
    EXPECT_FALSE(again.voices_on());
    EXPECT_TRUE(again.show_online());
    EXPECT_FALSE(again.allow_join());
    EXPECT_EQ(again.account(), account);
    EXPECT_EQ(again.account_secret(), secret);
}

// A file with unsealed credentials must load as it stands, then lose its plain text at the first
// save. The last make shows that the sealed form opens to the same 64 characters.
TEST(NetSettings, PlainCredentialsFromAnOlderFileAreUsedAndSealedAtTheNextSave) {
    NetRig rig;
    write_file(rig.dir.path() + "/settings.cfg",
               "[net]\nsession=\"old-session\"\n[player]\nname=\"Aya\"\nprofile_done=true\nextra=1\n"
               "[account]\nid=\"aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee\"\nsecret=\"" +
                   QString(64, 'a') + "\"\n[junk]\nkey=\"kept?\"\n");
    Net& net = rig.make();
    EXPECT_EQ(net.account(), "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");
    EXPECT_EQ(net.account_secret(), QString(64, 'a'));
    EXPECT_EQ(net.player_name(), "Aya");
    // The file has neither a lang nor a voices key, so this line and the next one see the
    // defaults.
    EXPECT_EQ(net.saved_lang(), "ar");
    EXPECT_TRUE(net.voices_on());
    net.save_settings();
    const QString text = rig.settings_text();
    EXPECT_FALSE(text.contains(QString(64, 'a')));
    EXPECT_FALSE(text.contains("old-session"));
    EXPECT_FALSE(text.contains("junk")) << "only the twelve keys are written";
    EXPECT_FALSE(text.contains("extra"));
    Net& again = rig.make();
    EXPECT_EQ(again.account_secret(), QString(64, 'a'));
}

// A system keychain answers through an event loop, in which the frame timer fires again.
struct KeyStoreThatRunsFrames : MemoryKeyStore {
    std::function<void()> on_read;
    // Runs the hook before answering, so the caller is still waiting for its key while the hook's
    // work happens. With no hook set, it acts as a plain MemoryKeyStore.
    Lookup read_key(const QString& name) override {
        if (on_read) on_read();
        return MemoryKeyStore::read_key(name);
    }
};

// Covers re-entry: handling "welcome" leads to a save, the save asks for the key, and the key
// store polls again while two messages are still waiting. The nested poll must not deliver "room"
// or "rooms" out of turn, repeat a message or drop one.
TEST(NetSettings, AFrameThatRunsWhileTheKeyIsFetchedLeavesTheMessagesInOrder) {
    NetRig rig;
    auto keys = std::make_shared<KeyStoreThatRunsFrames>();
    rig.keys = keys;
    // Plain credentials: the key is first needed at the first save, in the middle of a poll.
    write_file(
        rig.dir.path() + "/settings.cfg",
        "[player]\nprofile_done=true\n[account]\nid=\"aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee\"\nsecret=\"" +
            QString(64, 'a') + "\"\n");
    Net& net = rig.make();
    net.connect_to_server();
    rig.open();
    // Set after the connection is open, so a key read during setup would not start a nested poll.
    keys->on_read = [&rig] { rig.poll(); };
    rig.say({{"t", "welcome"}, {"id", "p1abcdef"}, {"token", "tok-1"}});
    rig.say(room_msg("lobby"));
    rig.say({{"t", "rooms"}});
    rig.poll();
    EXPECT_EQ(rig.message_types(), (QStringList{"welcome", "room", "rooms"}));
    // Proves that the save took place during the poll, since no save_settings is called here.
    // Without this check the order could pass with no key ever fetched.
    EXPECT_FALSE(rig.settings_text().contains(QString(64, 'a')));
}

TEST(NetSettings, ASecretSealedWithAnotherKeyIsKeptNotLost) {
    NetRig rig;
    Net& net = rig.make();
    const QString account = net.account();
    // Kept as raw text, because the test later needs the very same sealed line, not just some
    // sealed secret.
    const QString sealed_line = rig.settings_text().split('\n').filter("secret=").first();
    // Ends the first client before the key store is replaced. The reference net must not be used
    // from here on; account and sealed_line are copies and stay valid.
    rig.net.reset();
    rig.keys = std::make_shared<MemoryKeyStore>(); // this machine's key is gone
    Net& other = rig.make();
    EXPECT_EQ(other.account(), account) << "no new identity over a secret we cannot open";
    EXPECT_EQ(other.account_secret(), "");
    other.save_settings();
    // The save must write back the sealed text it could not open. If the key returns later, the
    // secret can still be recovered.
    EXPECT_TRUE(rig.settings_text().contains(sealed_line));
}

// Reports Unavailable, which differs from Missing: there is no store to ask, rather than a store
// without this key. Writes are refused too, so callers must cope with having no key at all.
class BrokenKeyStore : public KeyStore {
public:
    Lookup read_key(const QString&) override { return {Status::Unavailable, {}}; }
    bool write_key(const QString&, const QByteArray&) override { return false; }
};

TEST(NetSettings, WithoutAnyKeyTheSecretIsNeverWrittenInTheClear) {
    NetRig rig;
    rig.keys = std::make_shared<BrokenKeyStore>();
    Net& net = rig.make();
    EXPECT_FALSE(net.account().isEmpty());
    EXPECT_FALSE(rig.settings_text().contains(net.account_secret()));
}

TEST(NetSettings, FallbackStoreKeepsTheKeyInAPrivateFile) {
    QTemporaryDir dir;
    FallbackKeyStore store(std::make_unique<BrokenKeyStore>(),
                           std::make_unique<FileKeyStore>(dir.path() + "/keys"));
    // The first store answers Unavailable, yet the result is Missing, so the file store's answer
    // is the one passed on. That tells the caller it may create a key and write it.
    EXPECT_EQ(store.read_key("k").status, KeyStore::Status::Missing);
    ASSERT_TRUE(store.write_key("k", QByteArray(32, 'x')));
    const auto found = store.read_key("k");
    EXPECT_EQ(found.status, KeyStore::Status::Found);
    EXPECT_EQ(found.key, QByteArray(32, 'x'));
    const QFileInfo file(dir.path() + "/keys/k.key");
    ASSERT_TRUE(file.exists());
    EXPECT_EQ(
        file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther), 0);
}

TEST(NetSettings, CipherRejectsAnotherFieldAnotherKeyAndTampering) {
    const CredentialCipher cipher(QByteArray(32, '\1'));
    const QString sealed = cipher.seal("top secret", "secret");
    // value_or turns a failed open into "-", which gives a plain mismatch instead of reading an
    // empty optional.
    EXPECT_EQ(cipher.open(sealed, "secret").value_or("-"), "top secret");
    EXPECT_NE(sealed, cipher.seal("top secret", "secret")) << "fresh nonce per seal";
    // The field name is bound into the sealed text, so a value sealed as "secret" cannot be moved
    // under "session" and still open.
    EXPECT_FALSE(cipher.open(sealed, "session").has_value());
    EXPECT_FALSE(CredentialCipher(QByteArray(32, '\2')).open(sealed, "secret").has_value());
    QString tampered = sealed;
    // Picks 'B' when the character is already 'A', so the text is certain to change whatever the
    // nonce produced.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(cipher.open(tampered, "secret").has_value());
    EXPECT_FALSE(cipher.open(CredentialCipher::PREFIX + "!!!", "secret").has_value());
}

TEST(NetSettings, TwoPlayersOnOneMachineHaveTwoFilesAndTwoAccounts) {
    NetRig rig;
    const QString a = rig.make({"--player=a"}).account();
    // Read before the second make, because rig.net then points to the client of player b.
    const QString a_path = rig.net->settings_path();
    const QString b = rig.make({"--player=b"}).account();
    EXPECT_EQ(a_path, rig.dir.path() + "/settings_playera.cfg");
    EXPECT_EQ(rig.net->settings_path(), rig.dir.path() + "/settings_playerb.cfg");
    EXPECT_NE(a, b);
    EXPECT_EQ(rig.make({"--player=a"}).account(), a);
}

// For a repeated option the later value wins, and an argument that is no known option is passed
// over. The final make has no arguments and falls back to the default address, so options do not
// carry over between clients.
TEST(NetSettings, TheLastOptionOfEachKindCounts) {
    NetRig rig;
    Net& net =
        rig.make({"--server=wss://one/ws", "--player=x", "--server=wss://two/ws", "--player=y", "other"});
    EXPECT_EQ(net.url(), "wss://two/ws");
    EXPECT_EQ(net.settings_path(), rig.dir.path() + "/settings_playery.cfg");
    EXPECT_EQ(rig.make().url(), Net::DEFAULT_URL);
}

TEST(NetSettings, UnsafePlayerNamesStillGiveAFileInTheDataDirectory) {
    NetRig rig;
    Net& net = rig.make({"--player=../evil/na:me*?<>|\\\"\t x"});
    // Separators, reserved characters and the tab each become one '_', so the eight characters
    // after "me" give eight underscores. Dots and the space stay. With the slashes gone, ".." is
    // just part of a longer file name and cannot climb out of the directory.
    EXPECT_EQ(net.settings_path(), rig.dir.path() + "/settings_player.._evil_na_me________ x.cfg");
    EXPECT_TRUE(QFile::exists(net.settings_path()));
}

// Letters of any script may stand in a file name, so two players named in Arabic keep two files.
TEST(NetSettings, PlayersNamedInAnotherScriptKeepTheirOwnFiles) {
    NetRig rig;
    const QString layla = rig.make({QStringLiteral("--player=\u0644\u064a\u0644\u0649")}).account();
    EXPECT_EQ(rig.net->settings_path(),
              rig.dir.path() + QStringLiteral("/settings_player\u0644\u064a\u0644\u0649.cfg"));
    const QString salma = rig.make({QStringLiteral("--player=\u0633\u0644\u0645\u0649")}).account();
    EXPECT_NE(layla, salma);
    EXPECT_EQ(rig.make({QStringLiteral("--player=\u0644\u064a\u0644\u0649")}).account(), layla);
}

// The name survives, while the id is replaced and profile_done is cleared. The last check builds a
// new client without calling save_settings, so reset_account has to write the file itself.
TEST(NetSettings, ResetAccountKeepsTheProfileButNotTheIdentity) {
    NetRig rig;
    Net& net = rig.make();
    net.set_player_name("Layla");
    net.set_profile_done(true);
    const QString old = net.account();
    net.reset_account();
    EXPECT_NE(net.account(), old);
    EXPECT_TRUE(ACCOUNT_ID.match(net.account()).hasMatch());
    EXPECT_EQ(net.player_name(), "Layla");
    EXPECT_FALSE(net.profile_done());
    EXPECT_FALSE(rig.make().profile_done()) << "saved";
}

TEST(NetSettings, AMalformedFileIsReadAsFarAsItMakesSense) {
    // A bad line costs only itself. The key before any section, the bare "name", the "=x" without
    // a key and the unclosed "[x" do not stop the rest from loading. Quoted "7" reads as a number,
    // 1 as true and unquoted de as text, while an unterminated value keeps its opening quote.
    const SettingsFile file = SettingsFile::parse(
        "key=outside\n[player]\nname\n=x\navatar=\"7\"\nprofile_done=1\nlang=de\nname=\"unterminated\n[x");
    EXPECT_EQ(file.integer_of("player", "avatar", 0), 7);
    EXPECT_TRUE(file.flag_of("player", "profile_done", false));
    EXPECT_EQ(file.text_of("player", "lang", "ar"), "de");
    EXPECT_EQ(file.text_of("player", "name", ""), "\"unterminated");
    EXPECT_FALSE(file.value("", "key").has_value());
}

} // namespace
