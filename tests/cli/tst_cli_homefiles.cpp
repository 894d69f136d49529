// The program home's files are the owner's: data/ and BackUp/ owner-only, database
// files 0600; the command line's runtime folder never follows a planted symlink; and
// the reading commands work on a database on read-only media.
#include "../trading/InvoiceFixture.h"
#include "support/TestShop.h"
#include "trading/InvoiceStore.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace tavrix;
using namespace tavrix::test;

namespace {

struct Run {
    int code = -1;
    QString out, err;
};

// Runs the command-line program with the given environment and waits up to two minutes; the output
// is kept untrimmed, and the tests only search it.
Run cli(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavrix-cli"), args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The permission bits of a path itself (a symlink is not followed).
int modeOf(const QString& path) {
    struct stat st {};
    // lstat reports on the link itself. -1 for a missing path matches no expected mode, so an
    // absent file fails the comparison.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits, so
    // a directory with rwx for its owner only reads 0700.
    return int(st.st_mode & 07777);
}

bool run(const QString& program, const QStringList& args) {
    // QProcess::execute returns the exit code, or a negative value when the program could not
    // start or crashed, so only a clean exit 0 counts as success.
    return QProcess::execute(program, args) == 0;
}

}  // namespace

class TestCliHomeFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    void ownerOnlyFiles() {
        TestShop shop;
        Database& db = shop.db();
        db.exec(QStringLiteral("INSERT INTO Depot00(num, nnum) VALUES('1', 1)"));  // the journal exists
        QCOMPARE(modeOf(shop.home().ensureBackupDir()), 0700);
        if (db.engine() != Engine::Sqlite) return;  // a server keeps its own files
        // With SQLite, the database's folder must be 0700, and the database file, its -wal file
        // and its -shm file must each be 0600.
        const QString file = shop.settings().sqliteFile;
        QCOMPARE(modeOf(QFileInfo(file).absolutePath()), 0700);
        QCOMPARE(modeOf(file), 0600);
        QCOMPARE(modeOf(file + QStringLiteral("-wal")), 0600);
        QCOMPARE(modeOf(file + QStringLiteral("-shm")), 0600);
        // A database file left readable by others is made the owner's at the next start.
        shop.open();
        // Sets 0604: read and write for the owner, read for others.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        QCOMPARE(modeOf(file), 0604);
        shop.open();
        // Opening the shop again brings the file back to 0600.
        QCOMPARE(modeOf(file), 0600);
    }

    // Without a session's runtime folder the command line makes a fresh private one
    // (or takes the platform's) and removes it again; a symlink planted where the
    // old fixed folder was, pointing at another folder, changes nothing.
    void runtimeFolderIgnoresAPlantedLink() {
        QTemporaryDir tmp, victim;
        // The victim folder is set to 0755, so a chmod that reached it through the link would show
        // as a different mode below.
        QFile::setPermissions(victim.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                 QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                 QFileDevice::ExeOther);
        // The link sits at tavrix-runtime-<uid> inside tmp and points at the victim.
        const QString planted = tmp.filePath(QStringLiteral("tavrix-runtime-%1").arg(::getuid()));
        QVERIFY(QFile::link(victim.path(), planted));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With no XDG_RUNTIME_DIR and TMPDIR set to tmp, the program looks for its fallback
        // runtime folder in tmp, where the link is.
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
        QTemporaryDir home;
        const Run r = cli({QStringLiteral("--home"), home.path(), QStringLiteral("--version")}, env);
        QCOMPARE(r.code, 0);
        // The program must not complain that XDG_RUNTIME_DIR is missing.
        QVERIFY2(!r.err.contains(QStringLiteral("XDG_RUNTIME_DIR")), qPrintable(r.err));
        QCOMPARE(modeOf(victim.path()), 0755);
        QVERIFY(QFileInfo(planted).isSymLink());
        // tmp holds only the link afterwards, so any folder the program made there was removed
        // again.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList{QFileInfo(planted).fileName()});
    }

    // A shop's database copied to read-only media: info, stock, document show and
    // print invoice read it; a save is refused with a clear message.
    void readingCommandsOnReadOnlyMedia() {
        if (testEngine() != Engine::Sqlite) QSKIP("read-only media concerns the embedded file");
        TestShop shop;
        Database& db = shop.db();
        const TestMaterial m = addMaterial(db, QStringLiteral("100"));
        const Guid depot = addDepot(db, 1);
        const Guid customer = addCounterparty(db, 1, 1, QStringLiteral("زبون"));
        // Takes a guid from the users table to stamp the two documents.
        const Guid user = Guid::fromText(db.scalar(QStringLiteral("SELECT guid FROM users")).toString());
        InvoiceStore store(db);
        store.save(draft(DocumentKind::OpeningStock, Guid(), depot, {line(m, 1, 10, 1)}), user);
        const Guid sale =
            store.save(draft(DocumentKind::SalesInvoice, customer, depot, {line(m, 2, 1, 70)}), user).guid;
        // Moves the write-ahead log into the main file and empties the log, so copying the main
        // file alone carries both documents.
        db.execDirect(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));

        QTemporaryDir media;
        const QString copy = media.filePath(QStringLiteral("Kestrum.db"));
        bool mounted = false;
        // The superuser writes through file permissions, so a tmpfs is mounted over the media
        // folder and remounted read-only after the copy.
        if (::geteuid() == 0) {
            // The superuser writes through permissions: only a read-only mount stops it.
            if (!run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                               QStringLiteral("tmpfs"), media.path()}))
                QSKIP("no read-only file system can be mounted here");
            mounted = true;
        }
        // Unmounts on every way out of the test, including a failed check or a skip.
        auto cleanup = qScopeGuard([&] {
            if (mounted) run(QStringLiteral("umount"), {media.path()});
        });
        QVERIFY(QFile::copy(shop.settings().sqliteFile, copy));
        if (mounted)
            QVERIFY(run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), media.path()}));
        else {
            // Without root, the copy is read-only for its owner and the folder allows only reading
            // and searching, so no journal or -wal file can be created beside the database.
            QFile::setPermissions(copy, QFileDevice::ReadOwner);
            QFile::setPermissions(media.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }

        QTemporaryDir home;
        // A home whose options point the program at the read-only copy.
        OptionsFile options(home.filePath(QStringLiteral("Options.ini")));
        QVERIFY(options.write({{QStringLiteral("Database/Engine"), QStringLiteral("sqlite")},
                               {QStringLiteral("Database/File"), copy}}));
        const QStringList at{QStringLiteral("--home"), home.path()};
        const Run info = cli(at + QStringList{QStringLiteral("info")});
        QVERIFY2(info.code == 0, qPrintable(info.err));
        // The copy holds two pu00 lines, one for each saved document.
        QVERIFY2(info.out.contains(QStringLiteral("pu00: 2")), qPrintable(info.out));
        const Run stock = cli(at + QStringList{QStringLiteral("stock"), QStringLiteral("--material"), m.guid.text()});
        QVERIFY2(stock.code == 0, qPrintable(stock.err));
        // Stock rows are CSV of material, depot and quantity; 4 is left after the sale.
        QVERIFY2(stock.out.contains(m.guid.text() + u',' + depot.text() + QStringLiteral(",4")), qPrintable(stock.out));
        const Run show = cli(at + QStringList{QStringLiteral("document"), QStringLiteral("show"), sale.text()});
        QVERIFY2(show.code == 0, qPrintable(show.err));
        QVERIFY(show.out.contains(sale.text()));
        const QString pdf = home.filePath(QStringLiteral("sale.pdf"));
        const Run print = cli(at + QStringList{QStringLiteral("print"), QStringLiteral("invoice"), sale.text(),
                                               QStringLiteral("--pdf"), pdf});
        QVERIFY2(print.code == 0, qPrintable(print.err));
        QVERIFY(QFileInfo(pdf).size() > 0);

        QFile doc(home.filePath(QStringLiteral("doc.json")));
        QVERIFY(doc.open(QIODevice::WriteOnly));
        // An opening-stock document with one line, whose save must fail on the read-only database.
        doc.write(R"({"kind": "opening-stock", "depguid": ")" + depot.text().toUtf8() + R"(", "lines": [)" +
                  R"({"matguid": ")" + m.guid.text().toUtf8() + R"(", "unitguid": ")" + m.u1.text().toUtf8() +
                  R"(", "amount": 1}]})");
        doc.close();
        const Run save = cli(at + QStringList{QStringLiteral("document"), QStringLiteral("save"), doc.fileName()});
        QVERIFY(save.code != 0);
        QVERIFY2(save.err.contains(QStringLiteral("للقراءة فقط")), qPrintable(save.err));
    }
};

QTEST_GUILESS_MAIN(TestCliHomeFiles)
#include "tst_cli_homefiles.moc"
