-- Payments, manual cash-box adjustments and sundry expenses.

CREATE TABLE IF NOT EXISTS PayT00 (
    guid ${GUID_KEY},
    pguid ${GUID},
    customer ${INT},
    amount ${FLOAT},
    pdate ${DATE},
    notes ${TEXT},
    userguid ${GUID}
);

CREATE TABLE IF NOT EXISTS UpBox00 (
    guid ${GUID_KEY},
    DecOrInc ${INT},
    Amount ${FLOAT},
    NowAmount ${FLOAT},
    DateUp ${DATE},
    Notes ${TEXT}
);

CREATE TABLE IF NOT EXISTS Sundres00 (
    guid ${GUID_KEY},
    snum ${INT},
    sname ${TEXT}
);

CREATE TABLE IF NOT EXISTS Sundres_Pay00 (
    guid ${GUID_KEY},
    sguid ${GUID},
    snum ${INT},
    amount ${FLOAT},
    sdate ${DATE},
    notes ${TEXT},
    userguid ${GUID}
);
