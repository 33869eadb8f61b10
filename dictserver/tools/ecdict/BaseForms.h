#pragma once
// Where ECDICT and its lemma list say which word an inflected form comes from.
#include <QHash>
#include <QString>

// The base form that an ECDICT exchange field names ("0:go/1:p" gives "go"), or empty.
QString exchangeBase(const QString& exchange);

// lemma.en.txt ("be/4109826 -> is,was,are"): lower-case form -> lower-case base form, the
// first group naming a form winning. Empty when the file cannot be read.
QHash<QString, QString> loadLemmaList(const QString& path);
