#include "data/repositories/profile_repository_impl.h"

#include <SQLiteCpp/Statement.h>

namespace kelv {

QCoro::Task<std::optional<Profile>> ProfileRepositoryImpl::getProfile(QString id) {
  SQLite::Statement q(db_->db(), "SELECT id, name, pin_hash, is_kids FROM profiles WHERE id = ?");
  q.bind(1, id.toStdString());
  if (!q.executeStep()) co_return std::nullopt;
  Profile p;
  p.id = QString::fromStdString(q.getColumn(0).getString());
  p.name = QString::fromStdString(q.getColumn(1).getString());
  if (!q.getColumn(2).isNull()) p.pinHash = QString::fromStdString(q.getColumn(2).getString());
  p.isKids = q.getColumn(3).getInt64() != 0;
  co_return p;
}

}  // namespace kelv
