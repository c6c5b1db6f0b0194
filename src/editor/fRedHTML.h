#pragma once
// The rich-text control of the HTML editor frame: a QTextEdit whose paste and drop go through
// its owner, which checks outside HTML before it reaches the document and takes pictures into
// its own store.
#include <QTextEdit>

#include <functional>

class QMimeData;

class TRedHTML : public QTextEdit {
    Q_OBJECT
public:
    /// Inserts pasted or dropped data; false leaves it to the control (plain text).
    using TInsertar = std::function<bool(const QMimeData*)>;

    explicit TRedHTML(QWidget* parent = nullptr);
    void SetInsertar(TInsertar AInsertar) { FInsertar = std::move(AInsertar); }

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    TInsertar FInsertar;
};
