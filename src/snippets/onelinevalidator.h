#pragma once

#include <QValidator>

// Keeps the edit box to one line: text typed or pasted into it has each line
// break turned into one blank as the box takes it (see oneLineText()).
class OneLineValidator : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override;
};
