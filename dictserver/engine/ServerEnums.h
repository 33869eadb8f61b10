#pragma once
// Enumerations the dictionary engine works with; the server's public interface re-exports them
// (dictserver/interface/ServerEnums.h). Their values are fixed: clients, stored files and the
// bus interface rely on them.

enum enumDBType {
    enumUnLangDefine = 0,
    enumEnglish = 1,
    enumChinese = 2,
    enumEngChiMap = 3,
    enumWordProperty = 4,
    enumLesson = 5,
    enumLessonMap = 6,
    enumEnglishYB = 7,
};

enum enumCallFunction { enCancel = 0, enOk = 1, enError = -1 };

enum enumLanguage { enChineseQueryEnglish = 0, enEnglishQueryChinese = 1 };

enum enumSearch { enumEqu = 0, enumLeftInclude = 1, enumRightInclude = 2, enumInclude = 3 };

enum enumSearchMatch { enumFullMatch = 0, enumOnlyWord = 1 };

// Result of adding a value to a word library.
enum BBTreeEnum { enInsertExist = 0, enInsertOK = 1, enInsertError = 2, enDeleteOk = 1, enNoFind = 3 };

// Answer of a library to its string index when asked to store a value.
enum enTreeAnswer { enActionFaile = 0, enAddOK = 2 };

// Block types of a word library file.
enum enBuffType {
    enEndBuff = -1,
    enUnDefine = 0,
    enFieldValueBuff = 1,
    enTreeIndexBuff = 2,
    enBuffIndexList = 3,
    enFixTreeIndexBuff = 4,
};

enum enFieldSize {
    enFieldSize3 = 0, enFieldSize6, enFieldSize9, enFieldSize12, enFieldSize15, enFieldSize20,
    enFieldSize25, enFieldSize30, enFieldSize35, enFieldSize40, enFieldSize50, enFieldSize60,
    enFieldSize70,
};

enum enOrvoUseEnum { enorvoUse = 0, enorvoUnUse = 1 };
