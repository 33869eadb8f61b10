-- The map database: which English word (FixID in language1.lib) has which Chinese meanings
-- (FixIDs in language2.lib), with word classes, transcriptions, weights and lessons.
-- Columns stay nullable: readers supply their own defaults for a null.

CREATE TABLE EC_Map (
  Mid    INTEGER PRIMARY KEY,   -- pairing number, referred to by LessMap
  Eid    INTEGER,
  Cid    INTEGER,
  CXA    INTEGER,
  CXB    INTEGER,
  PronID INTEGER,
  State  INTEGER DEFAULT 0
);
CREATE INDEX EC_Map_Eid ON EC_Map (Eid);
CREATE INDEX EC_Map_Cid ON EC_Map (Cid);

CREATE TABLE EF_Map (
  ID        INTEGER PRIMARY KEY,
  Eid       INTEGER,
  SysFCID   INTEGER,
  UserFCID  INTEGER,
  SysPronId INTEGER
);
CREATE INDEX EF_Map_Eid ON EF_Map (Eid);

CREATE TABLE CXA (
  Aid     INTEGER PRIMARY KEY,
  Text    TEXT,
  Eng     TEXT,
  English TEXT
);

CREATE TABLE CXB (
  Bid  INTEGER PRIMARY KEY,
  Text TEXT
);

CREATE TABLE abc (
  id  INTEGER PRIMARY KEY,
  abc TEXT
);

CREATE TABLE Lesson (
  Levid      INTEGER PRIMARY KEY,
  LessonName TEXT,
  Property   TEXT,
  SortID1    INTEGER,
  Sortid2    INTEGER
);
CREATE INDEX Lesson_Sort ON Lesson (SortID1, Sortid2);

CREATE TABLE LessMap (
  Lid INTEGER,
  Mid INTEGER
);
CREATE INDEX LessMap_Lid ON LessMap (Lid);
