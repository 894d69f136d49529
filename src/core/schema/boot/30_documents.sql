-- Documents: headers and lines of invoices, returns, opening stock, orders and
-- generated documents; depot transfers; and the copies kept by the yearly rollover.

CREATE TABLE IF NOT EXISTS Au00 (
    guid ${GUID_KEY},
    typef ${INT},
    num ${INT},
    ordernum ${TEXT},
    cguid ${GUID},
    depGuid ${GUID},
    ch ${INT},
    chdate ${DATE},
    tdate ${DATE},
    valdate ${DATE},
    typepay ${INT},
    bdisc ${FLOAT},
    pr ${FLOAT},
    po ${FLOAT},
    notes ${TEXT},
    userguid ${GUID}
);

CREATE TABLE IF NOT EXISTS pu00 (
    guid ${GUID_KEY},
    pguid ${GUID},
    num ${INT},
    matguid ${GUID},
    unitguid ${GUID},
    nunit ${TEXT},
    amount ${FLOAT},
    price ${FLOAT},
    bdisc ${FLOAT},
    geft ${INT},
    depGuid ${GUID},
    guidcurr ${GUID},
    currval ${RATE},
    vald ${DATE}
);

CREATE TABLE IF NOT EXISTS Au00Trans (
    guid ${GUID_KEY},
    num ${INT},
    DepGuid1 ${GUID},
    DepGuid2 ${GUID},
    datetrans ${DATE},
    notes ${TEXT}
);

CREATE TABLE IF NOT EXISTS pu00Trans (
    guid ${GUID_KEY},
    PGuid ${GUID},
    num ${INT},
    matguid ${GUID},
    unitguid ${GUID},
    amount ${FLOAT},
    notes ${TEXT}
);

CREATE TABLE IF NOT EXISTS Auyear00 (
    guid ${GUID_KEY},
    typef ${INT},
    num ${INT},
    ordernum ${TEXT},
    cguid ${GUID},
    depGuid ${GUID},
    ch ${INT},
    chdate ${DATE},
    tdate ${DATE},
    valdate ${DATE},
    typepay ${INT},
    bdisc ${FLOAT},
    pr ${FLOAT},
    po ${FLOAT},
    notes ${TEXT},
    userguid ${GUID}
);

CREATE TABLE IF NOT EXISTS Puyear00 (
    guid ${GUID_KEY},
    pguid ${GUID},
    num ${INT},
    matguid ${GUID},
    unitguid ${GUID},
    nunit ${TEXT},
    amount ${FLOAT},
    price ${FLOAT},
    bdisc ${FLOAT},
    geft ${INT},
    depGuid ${GUID},
    guidcurr ${GUID},
    currval ${RATE},
    vald ${DATE}
);

CREATE TABLE IF NOT EXISTS MaterialAmounts00year (
    guid ${GUID_KEY},
    matguid ${GUID},
    depotguid ${GUID},
    amount ${FLOAT}
);
