#include "data/repositories/profile_repository_impl.h"

#include <SQLiteCpp/Statement.h>

namespace kelv {

QCoro::Task<std::optional<Profile>> ProfileRepositoryImpl::getProfile(std::string id) {
  SQLite::Statement q(db_->db(), "SELECT id, name, pin_hash, is_kids FROM profiles WHERE id = ?");
  q.bind(1, id);
  if (!q.executeStep()) co_return std::nullopt;
  Profile p;
  p.id = q.getColumn(0).getString();
  p.name = q.getColumn(1).getString();
  if (!q.getColumn(2).isNull()) p.pinHash = q.getColumn(2).getString();
  p.isKids = q.getColumn(3).getInt64() != 0;
  co_return p;
}

}  // namespace kelv
