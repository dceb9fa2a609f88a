#include "TestMain.h"

#include "platform/json/JsonDocument.h"
#include "records/RecordsJson.h"

using namespace korva;

namespace {

QDateTime at(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
}

Message decodeMessageText(const QByteArray &text)
{
    const json::Document document = json::Document::parse(text);
    return decodeMessage(document.root());
}

QByteArray encodedMessage(const Message &message)
{
    json::Writer out;
    encode(out, message);
    return out.take();
}

Session sampleSession()
{
    const Attachment picture(QUuid::createUuid(), AttachmentKind::image, u"图 1.png"_qs,
                             u"attachments/A.png"_qs, 2048, at("2025-03-14T09:30:05Z"));
    const QList<Message> messages{
        Message(QUuid::createUuid(), Role::user, u"帮我改一句话：\"你好\"\n\t\\ 👋"_qs,
                at("2025-03-14T09:30:05Z"), std::nullopt, {picture}),
        Message(QUuid::createUuid(), Role::assistant, u"好的。"_qs, at("2025-03-14T09:30:09Z"),
                u"先想一想"_qs, {}),
    };
    return Session(QUuid::createUuid(), u"帮我改一句话"_qs, messages, WritingMode::expert,
                   at("2025-03-14T09:30:05Z"), at("2025-03-14T09:30:05Z"));
}

// The keys of every object below value, in the order written.
void collectKeySequences(const json::Value &value, QList<QStringList> &sequences)
{
    if (value.isArray()) {
        for (const json::Value element : value.toArray())
            collectKeySequences(element, sequences);
    } else if (value.isObject()) {
        QStringList keys;
        for (const json::Member member : value.toObject()) {
            keys << QString::fromUtf8(member.key.data(), qsizetype(member.key.size()));
            collectKeySequences(member.value, sequences);
        }
        sequences << keys;
    }
}

QList<QStringList> objectKeySequences(const QByteArray &text)
{
    QList<QStringList> sequences;
    const json::Document document = json::Document::parse(text);
    collectKeySequences(document.root(), sequences);
    return sequences;
}

} // namespace

class RecordsJsonTest : public QObject
{
    Q_OBJECT
private slots:
    void sessionsRoundTrip()
    {
        const QList<Session> sessions{sampleSession(), Session::makeNew(WritingMode::search)};
        QList<Session> expected = sessions;
        // Instants are written in whole seconds.
        for (Session &session : expected) {
            session.createdAt = QDateTime::fromSecsSinceEpoch(session.createdAt.toSecsSinceEpoch(), Qt::UTC);
            session.updatedAt = session.createdAt;
        }
        for (json::Style style : {json::Style::pretty, json::Style::compact})
            QCOMPARE(sessionsFromJson(sessionsToJson(sessions, style)), expected);
        QCOMPARE(sessionsToJson({}), QByteArray("[]"));
        QCOMPARE(sessionsFromJson("[]"), QList<Session>{});
    }

    void readListsKeepTheirTextUntilChanged()
    {
        Session untitled = Session::makeNew(WritingMode::search);
        untitled.createdAt = untitled.updatedAt = at("2025-03-14T10:00:00Z");
        const QByteArray text = sessionsToJson({sampleSession(), untitled});
        QList<Session> sessions = sessionsFromJson(text);
        QCOMPARE(sessions[0].messages.size(), 2);
        QVERIFY(sessions[0].messages.storedJson());
        // Saved untouched, the file is what it was, byte for byte.
        QCOMPARE(sessionsToJson(sessions), text);
        QCOMPARE(sessionsFromJson(text), sessions);

        Session changed = sessions[0];
        changed.messages.append(Message(QUuid::createUuid(), Role::user, u"再改"_qs,
                                        at("2025-03-14T09:31:00Z"), std::nullopt, {}));
        QVERIFY(!changed.messages.storedJson());
        QVERIFY(sessions[0].messages.storedJson());
        QCOMPARE(sessions[0].messages.size(), 2);
        const QList<Session> reloaded = sessionsFromJson(sessionsToJson({changed, sessions[1]}));
        QCOMPARE(reloaded[0].messages.list(), changed.messages.list());
        QCOMPARE(reloaded[0].messages.last().text, u"再改"_qs);

        // Other forms get their own layout, not the stored one.
        QVERIFY(!sessionsToJson(sessions, json::Style::compact).contains('\n'));
        QCOMPARE(sessionsFromJson(sessionsToJson(sessions, json::Style::compact)), sessions);
    }

    // The store hands its buffer over: taken when the file reads, left
    // untouched when it does not, so that a damaged file can still be kept
    // aside as it was.
    void takingTheFileTextOnlyWhenItReads()
    {
        const QByteArray text = sessionsToJson({sampleSession(), sampleSession()});
        QByteArray bytes(text.constData(), text.size());
        const QList<Session> sessions = takeSessionsFromJson(bytes);
        QVERIFY(bytes.isEmpty());
        QCOMPARE(sessions, sessionsFromJson(text));
        // Held without the file's layout, saved with it again.
        for (const Session &session : sessions)
            QVERIFY(session.messages.storedJson()->find('\n') == std::string_view::npos);
        QCOMPARE(sessionsToJson(sessions), text);

        QByteArray damaged = text;
        damaged.replace("\"role\": \"assistant\"", "\"role\": \"narrator\"");
        QVERIFY(damaged != text);
        const QByteArray before(damaged.constData(), damaged.size());
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, takeSessionsFromJson(damaged));
        QCOMPARE(damaged, before);
    }

    void messagesWithoutIdOrTimeGetThemOnce()
    {
        const QByteArray text
            = R"([{"createdAt": "2025-03-14T09:30:05Z", "id": "3FAC14BD-372C-42B5-B6AB-A10A6E24F759",
            "messages": [{"role": "user", "text": "你好"}], "mode": "normal", "title": "t",
            "updatedAt": "2025-03-14T09:30:05Z"}])";
        const QList<Session> sessions = sessionsFromJson(text);
        const QUuid id = sessions[0].messages.first().id;
        QVERIFY(!id.isNull());
        QCOMPARE(sessions[0].messages.first().id, id);
        // Saving writes the id and time that were given, so they hold from then on.
        QCOMPARE(sessionsFromJson(sessionsToJson(sessions)), sessions);
    }

    void subSecondDifferencesVanishOnSave()
    {
        Session first = sampleSession();
        Session second = first;
        first.createdAt = at("2025-03-14T09:30:05.120Z");
        second.createdAt = at("2025-03-14T09:30:05.870Z");
        QVERIFY(!(first == second));
        const auto reloaded = sessionsFromJson(sessionsToJson({first, second}));
        QCOMPARE(reloaded.size(), 2);
        QCOMPARE(reloaded[0], reloaded[1]);
        QCOMPARE(reloaded[0].createdAt, at("2025-03-14T09:30:05Z"));
    }

    void writtenFormIsSortedUpperCaseAndZulu()
    {
        const Session session = sampleSession();
        AppSettings settings = AppSettings::makeDefault();
        const QByteArray text = sessionsToJson({session});
        const QList<QStringList> sequences
            = objectKeySequences(text) + objectKeySequences(appSettingsToJson(settings));
        QCOMPARE(sequences.size(), 6); // attachment, 2 messages, session, provider, settings
        for (const QStringList &keys : sequences) {
            QStringList sorted = keys;
            sorted.sort();
            QCOMPARE(keys, sorted);
        }
        QVERIFY(text.contains("\"id\": \"" + session.id.toString(QUuid::WithoutBraces).toUpper().toLatin1()
                              + '"'));
        QVERIFY(text.contains("\"createdAt\": \"2025-03-14T09:30:05Z\""));
        QVERIFY(text.contains("\"mode\": \"expert\""));
        QVERIFY(text.contains("\"kind\": \"image\""));
        // Settings are compact, sessions pretty with two-space indent.
        QVERIFY(appSettingsToJson(settings).startsWith(
            "{\"defaultMode\":\"normal\",\"maxTokens\":2048,\"provider\":{"));
        QVERIFY(sessionsToJson({session}).startsWith("[\n  {\n    \"createdAt\": "));
    }

    void emptyMessageObjectTakesDefaults()
    {
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const Message message = decodeMessageText("{}");
        QCOMPARE(message.role, Role::user);
        QVERIFY(message.text.isEmpty());
        QVERIFY(!message.id.isNull());
        QVERIFY(message.createdAt.toSecsSinceEpoch() >= before.toSecsSinceEpoch());
        QCOMPARE(message.createdAt.time().msec(), 0);
        QVERIFY(!message.reasoning);
        QVERIFY(message.attachments.isEmpty());
        QVERIFY(decodeMessageText("{}").id != message.id);
    }

    void nullsReadAsAbsentAndAreNotWritten()
    {
        const Message message = decodeMessageText(
            R"({"id":null,"role":null,"text":null,"createdAt":null,"reasoning":null,"attachments":null})");
        QCOMPARE(message.role, Role::user);
        QVERIFY(!message.reasoning);
        const QByteArray written = encodedMessage(message);
        QVERIFY(!written.contains("reasoning"));
        QVERIFY(!written.contains("attachments"));
        QVERIFY(!written.contains("null"));

        Message withEmptyList = decodeMessageText(R"({"attachments":[],"reasoning":""})");
        QVERIFY(withEmptyList.attachments.isEmpty());
        QCOMPARE(withEmptyList.reasoning, QString());
        QVERIFY(!encodedMessage(withEmptyList).contains("attachments"));
        QVERIFY(encodedMessage(withEmptyList).contains("\"reasoning\":\"\""));
    }

    void lowerCaseIdsAndOffsetsAreRead()
    {
        const Message message = decodeMessageText(
            R"({"id":"6ba7b810-9dad-11d1-80b4-00c04fd430c8","createdAt":"2025-03-14T17:30:05+08:00","unknown":[1,2]})");
        QCOMPARE(message.id, QUuid(u"{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}"_qs));
        QCOMPARE(message.createdAt, at("2025-03-14T09:30:05Z"));
    }

    void badMessageIsAnError_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("unknown role") << QByteArray(R"({"role":"narrator"})");
        QTest::newRow("role of wrong type") << QByteArray(R"({"role":1})");
        QTest::newRow("text of wrong type") << QByteArray(R"({"text":["a"]})");
        QTest::newRow("reasoning of wrong type") << QByteArray(R"({"reasoning":false})");
        QTest::newRow("id not a UUID") << QByteArray(R"({"id":"123"})");
        QTest::newRow("id with braces") << QByteArray(R"({"id":"{6ba7b810-9dad-11d1-80b4-00c04fd430c8}"})");
        QTest::newRow("id with a letter past F")
            << QByteArray(R"({"id":"6ba7b810-9dad-11d1-80b4-00c04fd430cg"})");
        QTest::newRow("id with a letter beyond ASCII")
            << QByteArray(R"({"id":"6ba7b810-9dad-11d1-80b4-00c04fd430é"})");
        QTest::newRow("id with a hyphen for a digit")
            << QByteArray(R"({"id":"6ba7b810-9dad-11d1-80b4-00c04fd430-8"})");
        QTest::newRow("date with fraction") << QByteArray(R"({"createdAt":"2025-03-14T09:30:05.123Z"})");
        QTest::newRow("date as number") << QByteArray(R"({"createdAt":763637405})");
        QTest::newRow("attachments not a list") << QByteArray(R"({"attachments":{}})");
        QTest::newRow("attachment missing a key") << QByteArray(
            R"({"attachments":[{"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","kind":"file","fileName":"a","relativePath":"b","byteSize":1}]})");
        QTest::newRow("attachment of unknown kind") << QByteArray(
            R"({"attachments":[{"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","kind":"video","fileName":"a","relativePath":"b","byteSize":1,"createdAt":"2025-03-14T09:30:05Z"}]})");
        QTest::newRow("attachment size not integral") << QByteArray(
            R"({"attachments":[{"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","kind":"file","fileName":"a","relativePath":"b","byteSize":1.5,"createdAt":"2025-03-14T09:30:05Z"}]})");
        QTest::newRow("not an object") << QByteArray(R"(["user"])");
    }

    void badMessageIsAnError()
    {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, decodeMessageText(text));
    }

    void oneBadElementFailsTheWholeFile_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("unknown mode") << u"\"mode\": \"expert\""_qs << u"\"mode\": \"poetry\""_qs;
        QTest::newRow("unknown role") << u"\"role\": \"assistant\""_qs << u"\"role\": \"bot\""_qs;
        QTest::newRow("missing updatedAt") << u"\"updatedAt\""_qs << u"\"updatedAtX\""_qs;
        QTest::newRow("missing title") << u"\"title\""_qs << u"\"name\""_qs;
        QTest::newRow("title null") << u"\"title\": \"帮我改一句话\""_qs << u"\"title\": null"_qs;
        QTest::newRow("attachment missing its size") << u"\"byteSize\""_qs << u"\"bytes\""_qs;
        QTest::newRow("date with fraction") << u"09:30:09Z"_qs << u"09:30:09.5Z"_qs;
        QTest::newRow("messages not a list") << u"\"messages\": ["_qs << u"\"messages\": {}, \"x\": ["_qs;
        QTest::newRow("truncated") << u"]"_qs << u""_qs;
        QTest::newRow("content after the list") << u"]"_qs << u"] []"_qs;
        QTest::newRow("bad escape in a message") << u"好的。"_qs << u"好\\q的。"_qs;
        QTest::newRow("message text a number") << u"\"好的。\""_qs << u"7"_qs;
    }

    void oneBadElementFailsTheWholeFile()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const QString good
            = QString::fromUtf8(sessionsToJson({Session::makeNew(WritingMode::normal), sampleSession()}));
        QCOMPARE(sessionsFromJson(good.toUtf8()).size(), 2);
        const qsizetype position = good.lastIndexOf(from);
        QVERIFY(position >= 0);
        const QString bad = QString(good).replace(position, from.size(), to);
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, sessionsFromJson(bad.toUtf8()));
    }

    void settingsRoundTripAndStrictness()
    {
        AppSettings settings(Provider(QUuid::createUuid(), u"本地"_qs, u" http://127.0.0.1:8080/v1/ "_qs,
                                      ProviderKind::openaiCompatible, u"qwen"_qs, false),
                             0.35, 4096, WritingMode::deep, false, true);
        const QByteArray text = appSettingsToJson(settings);
        QCOMPARE(appSettingsFromJson(text), settings);
        QCOMPARE(appSettingsFromJson(appSettingsToJson(settings, json::Style::pretty)), settings);

        const QList<QByteArray> broken{
            QByteArray(text).replace("\"speakEnabled\"", "\"speak\""),
            QByteArray(text).replace("\"model\"", "\"modelName\""),
            QByteArray(text).replace("\"openaiCompatible\"", "\"anthropic\""),
            QByteArray(text).replace("\"deep\"", "\"deeper\""),
            QByteArray(text).replace("\"maxTokens\":4096", "\"maxTokens\":\"4096\""),
            QByteArray(text).replace("\"streamEnabled\":false", "\"streamEnabled\":0"),
            QByteArray("null"),
        };
        for (const QByteArray &bad : broken)
            QVERIFY_THROWS_EXCEPTION(json::DecodeError, appSettingsFromJson(bad));

        // Whole numbers are accepted for both number fields.
        const AppSettings whole = appSettingsFromJson(
            QByteArray(text).replace("\"temperature\":0.35", "\"temperature\":1").replace("4096", "4096.0"));
        QCOMPARE(whole.temperature, 1.0);
        QCOMPARE(whole.maxTokens, 4096);
    }

    void nanTemperatureCannotBeWritten()
    {
        AppSettings settings = AppSettings::makeDefault();
        settings.temperature = std::numeric_limits<double>::quiet_NaN();
        QVERIFY_THROWS_EXCEPTION(json::EncodeError, appSettingsToJson(settings));
    }

    void providerListsRoundTrip()
    {
        const QList<Provider> providers{Provider::makeDeepSeek(),
                                        Provider(QUuid::createUuid(), QString(), QString(),
                                                 ProviderKind::openaiCompatible, QString(), false)};
        json::Writer out(json::Style::pretty);
        encode(out, providers);
        const json::Document document = json::Document::parse(out.take());
        QCOMPARE(decodeProviders(document.root()), providers);
    }
};

KORVA_TEST_MAIN(RecordsJsonTest)
#include "tst_records_json.moc"
