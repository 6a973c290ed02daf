#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;

// A player's flag in a row of text, made again only when the country changes. It takes no space
// (and is hidden) for a country without a flag, so the row closes up around it.
class FlagHolder : public QWidget {
    Q_OBJECT
public:
    explicit FlagHolder(int height, QWidget* parent = nullptr);

    void set_code(const QString& code);
    const QString& code() const { return code_; }
    // Whether a flag picture is showing (a known country and the atlas present).
    bool shows_flag() const { return shows_; }

private:
    int height_;
    QString code_;
    bool shows_ = false;
    QWidget* icon_ = nullptr;
    QHBoxLayout* box_ = nullptr;
};
