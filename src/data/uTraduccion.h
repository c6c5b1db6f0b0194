#pragma once
// The Spanish texts of the program's own widgets, read from "cxsp.ini" beside the program.
//
// The file is an INI text in UTF-8: a section per translation context ("[TfraRejilla]"), or
// "[General]" for texts of any context, and one "original=traducción" line per text; ";" starts
// a comment line, and "\n", "\t", "\=" and "\\" stand for a line break, a tab, "=" and "\". The
// section [Idioma] holds the language number (Codigo=2058).
#include <QHash>
#include <QString>
#include <QTranslator>

class TTraductorIni : public QTranslator {
public:
    explicit TTraductorIni(QObject* parent = nullptr);
    /// Reads the file; false when it cannot be read.
    bool Cargar(const QString& archivo);
    /// The language number of the file (0 when it names none).
    int Idioma() const { return FIdioma; }
    int Count() const { return int(FTextos.size()); }

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return FTextos.isEmpty(); }
    /// "es_MX" for language 2058.
    QString Lenguaje() const;

private:
    QHash<QString, QString> FTextos; ///< "context\x1Foriginal" -> translation
    int FIdioma = 0;
};
