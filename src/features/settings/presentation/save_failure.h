#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>

namespace kelv {

// Waits for a settings save without blocking; when it fails (the controller
// has already put the stored value back), runs `onFailure` while `owner` lives.
void whenSaveFails(QCoro::Task<void> saved, QPointer<QObject> owner, std::function<void()> onFailure);

}  // namespace kelv
