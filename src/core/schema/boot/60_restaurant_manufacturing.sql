-- The restaurant's bills and quick-menu buttons; manufactured materials and conversions.

CREATE TABLE IF NOT EXISTS FoodAu00 (
    guid ${GUID_KEY},
    Num ${INT},
    CGuid ${GUID},
    BDate ${DATE},
    NumTable ${INT},
    IsOpen ${INT},
    IsTravel ${INT},
    DisAmount ${FLOAT}
);

CREATE TABLE IF NOT EXISTS FoodBu00 (
    guid ${GUID_KEY},
    ParentGuid ${GUID},
    matguid ${GUID},
    amount ${FLOAT},
    price ${FLOAT},
    notes ${TEXT},
    num ${INT}
);

CREATE TABLE IF NOT EXISTS Food_Buttun_Table (
    guid ${GUID_KEY},
    num ${INT},
    BName ${TEXT},
    BCaption ${TEXT},
    mattguid ${GUID},
    SenderForm ${TEXT}
);

CREATE TABLE IF NOT EXISTS BuildMat (
    guid ${GUID_KEY},
    num ${INT},
    matguid ${GUID}
);

CREATE TABLE IF NOT EXISTS SubBuildMat (
    guid ${GUID_KEY},
    Masteguid ${GUID},
    matguid ${GUID},
    num ${INT},
    amount ${FLOAT}
);

CREATE TABLE IF NOT EXISTS Convert_Table (
    guid ${GUID_KEY},
    num ${INT},
    matguid1 ${GUID},
    matguid2 ${GUID},
    condate ${DATE},
    amount1 ${FLOAT},
    amount2 ${FLOAT},
    billguid1 ${GUID},
    billguid2 ${GUID}
);
