-- Catalogue: materials, barcodes, categories and their tree, depots, currencies.
-- Column types are tokens that each database engine expands: ${GUID_KEY} is the
-- row key the database fills, ${GUID} a reference to another row (the zero key
-- when none), ${TEXT} text compared without regard to case.

CREATE TABLE IF NOT EXISTS mat00 (
    guid ${GUID_KEY},
    matnum ${TEXT},
    matname ${TEXT},
    mn ${INT},
    catguid ${GUID},
    valdate ${DATE},
    indper ${INT},
    lbp ${INT},
    maxm ${INT},
    minm ${INT},
    consump ${INT},
    unit1 ${TEXT},
    unit2 ${TEXT},
    unit3 ${TEXT},
    u1guid ${GUID_NEW},
    u2guid ${GUID_NEW},
    u3guid ${GUID_NEW},
    fact2 ${FLOAT},
    fact3 ${FLOAT},
    price1 ${FLOAT},
    price2 ${FLOAT},
    price3 ${FLOAT},
    priceH1 ${FLOAT},
    priceH2 ${FLOAT},
    priceH3 ${FLOAT},
    salp ${FLOAT},
    salp2 ${FLOAT},
    salp3 ${FLOAT},
    CBVirt ${INT}
);

CREATE TABLE IF NOT EXISTS Barcode00 (
    guid ${GUID_KEY},
    parentGuid ${GUID},
    Barcode ${TEXT},
    UnitGuid ${GUID},
    Notes ${TEXT},
    num ${INT}
);

CREATE TABLE IF NOT EXISTS Category00 (
    guid ${GUID_KEY},
    cnum ${TEXT},
    nnum ${INT},
    cname ${TEXT},
    notes ${TEXT}
);

CREATE TABLE IF NOT EXISTS TreeView (
    guid ${GUID_KEY},
    CatGuidGuid ${GUID},
    parentGuid ${GUID},
    id ${INT},
    ParentId ${INT},
    levl ${INT},
    num ${INT},
    TypeNode ${INT}
);

CREATE TABLE IF NOT EXISTS Depot00 (
    guid ${GUID_KEY},
    num ${TEXT},
    nnum ${INT},
    dname ${TEXT},
    notes ${TEXT}
);

-- One stock balance per material and depot, changed in place by every document line.
CREATE TABLE IF NOT EXISTS MaterialAmounts00 (
    guid ${GUID_KEY},
    matguid ${GUID},
    depotguid ${GUID},
    amount ${FLOAT},
    UNIQUE (matguid, depotguid)
);

CREATE TABLE IF NOT EXISTS Currency00 (
    guid ${GUID_KEY},
    num ${INT},
    curname ${TEXT},
    BalLEB ${FLOAT}
);
