#include "components/drom/combination_lock.h"

namespace velt1::drom::detail {
namespace {

std::string keyOf(const Combination& c) {
  std::string key;
  for (const std::string* part : {&c.company, &c.warehouse, &c.item, &c.sucursal, &c.area, &c.seccion,
                                  &c.ubicacion, &c.dpto, &c.ccosto, &c.grupo, &c.subgrupo, &c.batch}) {
    key += *part;
    key += '\x1f';
  }
  return key;
}

}  // namespace

CombinationLock combinationLock(std::initializer_list<const Combination*> combinations) {
  CombinationLock lock;
  for (const Combination* c : combinations) lock.keys.push_back(keyOf(*c));
  return lock;
}

std::vector<std::unique_ptr<db::Rows>> lockAndRead(db::Connection& conn, CombinationLock& lock,
                                                   std::span<const db::Read> reads, db::DbError& locked) {
  if (lock.taken) {
    locked = {};
    return conn.read(reads);
  }
  auto rows = conn.lockAndRead("SAI", lock.keys, reads, locked);
  lock.taken = locked.ok();
  return rows;
}

}  // namespace velt1::drom::detail
