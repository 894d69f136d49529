-- The repair workshop: cards, faults, technicians, works, parts and defaults.

CREATE TABLE IF NOT EXISTS Conserving00 (
    guid ${GUID_KEY},
    Num ${INT},
    GuidCoustomer ${GUID},
    devguid ${GUID},
    markguid ${GUID},
    MatGuid ${GUID},
    GuidProblem ${GUID},
    FromDate ${DATE},
    HTime ${DATETIME},
    todate ${DATE},
    fdate ${DATE},
    TypeP ${INT},
    WorkStat ${INT},
    CHClose ${INT},
    Disc ${INT},
    wings ${FLOAT},
    TAmount ${FLOAT},
    SubAmount ${FLOAT},
    depguid ${GUID},
    notes ${TEXT},
    guidBill ${GUID},
    Serials ${TEXT}
);

CREATE TABLE IF NOT EXISTS Problem00 (
    guid ${GUID_KEY},
    num ${INT},
    MatGuid ${GUID},
    NotesS ${TEXT},
    NotesL ${TEXT}
);

CREATE TABLE IF NOT EXISTS Fanie_Table00 (
    guid ${GUID_KEY},
    fnum ${INT},
    fname ${TEXT},
    mob ${INT},
    Address ${TEXT},
    notes ${TEXT}
);

CREATE TABLE IF NOT EXISTS Work_Table00 (
    guid ${GUID_KEY},
    wnum ${INT},
    wname ${TEXT},
    notes ${TEXT},
    matguid ${GUID}
);

CREATE TABLE IF NOT EXISTS Charges00 (
    guid ${GUID_KEY},
    pguid ${GUID},
    GuidFane ${GUID},
    GuidWork ${GUID},
    amount ${FLOAT},
    notes ${TEXT},
    num ${INT}
);

CREATE TABLE IF NOT EXISTS ConvPart00 (
    guid ${GUID_KEY},
    pguid ${GUID},
    matguid ${GUID},
    amount ${FLOAT},
    price ${FLOAT},
    num ${INT}
);

CREATE TABLE IF NOT EXISTS Additional00 (
    guid ${GUID_KEY},
    parentGuid ${GUID},
    addname ${TEXT},
    num ${INT}
);

CREATE TABLE IF NOT EXISTS ConstConsPart00 (
    guid ${GUID_KEY},
    ProblemGuid ${GUID},
    matguid ${GUID},
    num ${INT}
);

CREATE TABLE IF NOT EXISTS ConstConsWork00 (
    guid ${GUID_KEY},
    ProblemGuid ${GUID},
    workGuid ${GUID},
    num ${INT}
);

CREATE TABLE IF NOT EXISTS ConstConsAdditional00 (
    guid ${GUID_KEY},
    MatGuid ${GUID},
    NameAdditional ${TEXT},
    num ${INT}
);
