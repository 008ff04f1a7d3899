/*
 * Checks the repository providers in a state container. With the database provider overridden by a
 * temporary database, reading any repository provider twice gives equal results. Without that
 * override, the first read throws NotOverriddenError.
 */
#include "data/datasources/local/app_database_provider.h"
#include "domain/repositories/repository_providers.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

TEST(RepositoryProvidersTest, EachRepositoryIsCreatedOncePerContainer) {
  test::TempDatabase data;
  // The override supplies the test database wherever the container's database provider is read.
  state::Container container({appDatabaseProvider.overrideWithValue(data.db)});
  EXPECT_EQ(container.read(channelRepositoryProvider), container.read(channelRepositoryProvider));
  EXPECT_EQ(container.read(epgRepositoryProvider), container.read(epgRepositoryProvider));
  EXPECT_EQ(container.read(libraryRepositoryProvider), container.read(libraryRepositoryProvider));
  EXPECT_EQ(container.read(vodRepositoryProvider), container.read(vodRepositoryProvider));
  EXPECT_EQ(container.read(playlistRepositoryProvider), container.read(playlistRepositoryProvider));
  EXPECT_EQ(container.read(profileRepositoryProvider), container.read(profileRepositoryProvider));
}

TEST(RepositoryProvidersTest, WithoutTheDatabaseOverrideTheFirstReadFails) {
  state::Container container;
  // Reading a repository provider reaches the database provider, which has no value here, so the
  // read throws.
  EXPECT_THROW((void)container.read(channelRepositoryProvider), NotOverriddenError);
  EXPECT_THROW((void)container.read(vodRepositoryProvider), NotOverriddenError);
}

}  // namespace
}  // namespace kelv
