#pragma once

#include <QSize>
#include <QString>

class QWidget;

// A role's card face up at a given size: the packaged card picture, kept in proportion, or the
// drawn small role card when no picture is packaged for the role.
QWidget* role_picture(const QString& role, QSize size);
