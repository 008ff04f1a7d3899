#pragma once

#include "data/datasources/local/app_database.h"
#include "domain/repositories/repositories.h"

namespace kelv {

class ProfileRepositoryImpl final : public ProfileRepository {
 public:
  explicit ProfileRepositoryImpl(std::shared_ptr<AppDatabase> db) : db_(std::move(db)) {}
  QCoro::Task<std::optional<Profile>> getProfile(std::string id) override;

 private:
  std::shared_ptr<AppDatabase> db_;
};

}  // namespace kelv
