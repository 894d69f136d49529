#pragma once

#include "core/Guid.h"

#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QString>

#include <optional>

namespace tavrix {

class Database;

// One row of pu00 as it is written: every writer of document lines (the invoice
// window's save, transfer legs) stores its lines through DocumentLineWriter.
struct DocumentLineRow {
    Guid material;
    Guid unit;
    QString unitName;  // nunit: the unit's name at the time of saving
    double amount = 0;
    double price = 0;
    double discount = 0;  // percent
    Guid depot;
    Guid currency;  // null: none (stored as the zero key)
    double rate = 1;
    int num = 0;     // the line's row number
    QDate validity;  // invalid: the no-date value
    double gift = 0;
};

// Inserts, updates and deletes lines of pu00 with statements kept by the connection;
// part of the caller's unit of work.
class DocumentLineWriter {
public:
    explicit DocumentLineWriter(Database& db) : m_db(db) {}

    void insert(const Guid& document, const DocumentLineRow& line);
    // New lines of one document, several to a statement: a document of many lines
    // costs a few round trips to the server instead of one per line.
    void insertAll(const Guid& document, const QList<DocumentLineRow>& lines);
    void update(const Guid& line, const DocumentLineRow& row);
    void remove(const Guid& line);

private:
    Database& m_db;
};

}  // namespace tavrix
