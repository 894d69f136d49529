/*
 * Brings the shop's database to a usable state and reads the values the program keeps from it.
 * openShopDatabase checks the catalog name and connects, creating the catalog on PostgreSQL when
 * it is absent. It then either accepts a read-only database whose schema version matches, or loads
 * the boot script and runs schema::apply and seedDefaults inside one writeTransaction. Each
 * failure becomes a StartupError naming the stage, with a translated Arabic sentence followed by
 * the database's own text.
 */
#include "core/Startup.h"

#include "core/DbError.h"
#include "core/PasswordHash.h"
#include "core/Permissions.h"
#include "core/Schema.h"
#include "core/Transaction.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace tavrix {

namespace {

// Translations are looked up under the "Startup" context.
QString tr(const char* text) { return QCoreApplication::translate("Startup", text); }

// On a server, the shop's database may not exist yet: create it from the server's
// maintenance database, then connect again.
std::unique_ptr<Database> connectCreatingServerCatalog(const ConnectionSettings& settings) {
    try {
        return Database::open(settings);
    } catch (const DbError& first) {
        // The server's "postgres" maintenance database is opened only after the first connection
        // fails; when that also fails, the first error is the one reported.
        std::unique_ptr<Database> maintenance;
        try {
            maintenance = Database::open(settings, QStringLiteral("postgres"));
        } catch (const DbError&) {
            throw StartupError(StartupStage::Connect,
                               tr("تعذر الاتصال بمخدم قاعدة البيانات.") + u'\n' + first.message());
        }
        // A row for the name makes scalar return a valid value; no row, an invalid one.
        auto catalogExists = [&] {
            return maintenance
                ->scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"),
                         {settings.catalog})
                .isValid();
        };
        // Missing: create it. Present: the first attempt failed for another reason, or
        // another workstation starting at the same moment has just created it; either
        // way the second attempt below tells.
        if (!catalogExists()) {
            try {
                // The name is checked to be a plain identifier; identifiers cannot be bound.
                maintenance->execDirect(
                    QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 "
                                   "ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'")
                        .arg(settings.catalog));
            } catch (const DbError& e) {
                // A failed CREATE DATABASE is forgiven when the catalog exists after all.
                if (!catalogExists())
                    throw StartupError(StartupStage::CreateDatabase,
                                       tr("تعذر إنشاء قاعدة البيانات %1.").arg(settings.catalog) +
                                           u'\n' + e.message());
            }
        }
        // The maintenance connection is closed before the second attempt.
        maintenance.reset();
        try {
            return Database::open(settings);
        } catch (const DbError& e) {
            throw StartupError(StartupStage::Connect,
                               tr("تعذر الاتصال بمخدم قاعدة البيانات.") + u'\n' + e.message());
        }
    }
}

}  // namespace

std::unique_ptr<Database> openShopDatabase(const StartupOptions& options) {
    if (!isValidCatalogName(options.connection.catalog))
        throw StartupError(StartupStage::Connect,
                           tr("اسم قاعدة البيانات غير صالح: %1").arg(options.connection.catalog));
    std::unique_ptr<Database> db;
    if (options.connection.engine == Engine::Postgresql) {
        db = connectCreatingServerCatalog(options.connection);
    } else {
        try {
            db = Database::open(options.connection);
        } catch (const DbError& e) {
            throw StartupError(StartupStage::Connect,
                               tr("تعذر فتح قاعدة البيانات المدمجة.") + u'\n' + e.message());
        }
    }

    if (db->readOnly()) {
        // Nothing can be created or upgraded in a file that cannot be written: it is
        // read as it is, provided its schema is this program's.
        int version = -1;
        // Reading fails when schema_migrations is missing; version then stays -1, which never
        // equals latestVersion, so such a database is refused.
        try {
            version = schema::currentVersion(*db);
        } catch (const DbError&) {
        }
        if (version != schema::latestVersion())
            throw StartupError(StartupStage::Schema,
                               tr("قاعدة البيانات مفتوحة للقراءة فقط وبنيتها ليست بنية هذا الاصدار من "
                                  "البرنامج (الاصدار %1، المطلوب %2): افتح نسخة منها في مكان قابل للكتابة.")
                                   .arg(version)
                                   .arg(schema::latestVersion()));
        return db;
    }

    QString boot;
    try {
        boot = schema::loadBootScript(options.bootScriptPath);
    } catch (const std::runtime_error& e) {
        throw StartupError(StartupStage::BootScript, QString::fromStdString(e.what()));
    }

    // The stage is set inside the transaction before each step, so the catch knows whether
    // schema::apply or seedDefaults threw the DbError.
    StartupStage stage = StartupStage::Schema;
    try {
        writeTransaction(*db, [&] {
            stage = StartupStage::Schema;
            schema::apply(*db, boot);
            stage = StartupStage::Seed;
            seedDefaults(*db, options.firstUserPassword);
        });
    } catch (const DbError& e) {
        const QString what = stage == StartupStage::Schema
                                 ? tr("فشل تنفيذ ملف بنية قاعدة البيانات \"Boot.sys\".")
                                 : tr("فشل إنشاء البيانات الأولية لقاعدة البيانات.");
        throw StartupError(stage, what + u'\n' + e.message());
    }
    return db;
}

void seedDefaults(Database& db, const QString& firstUserPassword) {
    // A table counts as empty when "SELECT 1 ... LIMIT 1" yields no value; each seed runs only on
    // an empty table, which is why a second start changes nothing.
    auto isEmpty = [&](const char* table) {
        return !db.scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(QLatin1String(table)))
                    .isValid();
    };
    // The options row starts with EndTimeBasic and EndTimeValue at 1 and the zero key in
    // winingsAcountGuid.
    if (isEmpty("Option_Table"))
        db.exec(QStringLiteral("INSERT INTO Option_Table(EndTimeBasic, EndTimeValue, "
                               "winingsAcountGuid) VALUES(?, ?, ?)"),
                {1, 1, Guid::zero()});

    if (isEmpty("Category00")) {
        // RETURNING hands back the guid the database gave the root category, which its tree node
        // then refers to.
        QSqlQuery root = db.exec(QStringLiteral("INSERT INTO Category00(cname, cnum, nnum, notes) "
                                                "VALUES(?, ?, ?, ?) RETURNING guid"),
                                 {QStringLiteral("Root"), QStringLiteral("1"), 1, QString()});
        root.next();
        const Guid rootGuid = Guid::fromText(root.value(0).toString());
        // finish() releases the result before the next statement on the same connection.
        root.finish();
        // The root node: zero parent key, id 0, num 1, level 0, ParentId -1.
        db.exec(QStringLiteral("INSERT INTO TreeView(parentGuid, id, num, levl, TypeNode, "
                               "CatGuidGuid, ParentId) VALUES(?, ?, ?, ?, ?, ?, ?)"),
                {Guid::zero(), 0, 1, 0, 0, rootGuid, -1});
    }

    if (isEmpty("users")) {
        QStringList cols, marks;
        QVariantList params{1, QStringLiteral("admin"), hashPassword(firstUserPassword)};
        // One column per permission, each set to 1, so the first user (num 1, named admin) holds
        // every permission; with kPermissionCount = 3 the text reads "(num, username, password,
        // ch1,ch2,ch3) VALUES(?, ?, ?, ?,?,?)" with six parameters.
        for (int i = 1; i <= kPermissionCount; ++i) {
            cols << QStringLiteral("ch%1").arg(i);
            marks << QStringLiteral("?");
            params << 1;
        }
        db.exec(QStringLiteral("INSERT INTO users(num, username, password, %1) VALUES(?, ?, ?, %2)")
                    .arg(cols.join(u','), marks.join(u',')),
                params);
    }
}

ProgramValues readProgramValues(Database& db) {
    ProgramValues v;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT EndTimeValue, winingsAcountGuid FROM Option_Table LIMIT 1"));
    // With no options row, the defaults of ProgramValues stand.
    if (q.next()) {
        v.endTimeValue = q.value(0).toInt();
        v.winingsAccount = Guid::fromText(q.value(1).toString());
    }
    return v;
}

StoreInfo readStoreInfo(Database& db) {
    StoreInfo s;
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT Address, Address2, botm, botm1 FROM address00 LIMIT 1"));
    // With no row every field stays empty; each value read is trimmed of surrounding spaces.
    if (q.next()) {
        s.name = q.value(0).toString().trimmed();
        s.address = q.value(1).toString().trimmed();
        s.footer1 = q.value(2).toString().trimmed();
        s.footer2 = q.value(3).toString().trimmed();
    }
    return s;
}

}  // namespace tavrix
