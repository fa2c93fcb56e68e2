// The save queue on its own, with a database that refuses and then takes
// writes: the order the saves were made in, and what is read meanwhile.

#include "storage/SaveQueue.h"

#include <gtest/gtest.h>

using namespace tolvar::server;

namespace {

CharacterRecord character(qint64 id, int level) {
    CharacterRecord c;
    c.id = id;
    c.name = QStringLiteral("C%1").arg(id);
    c.level = level;
    return c;
}

struct FakeDatabase {
    bool up = true;
    // Each batch written: the (id, level) of every character in it.
    std::vector<std::vector<std::pair<qint64, int>>> batches;
    std::vector<bool> withStored;

    SaveQueue::Writer writer() {
        return [this](const std::vector<SaveQueue::Item>& batch, QString* error) {
            if (!up) {
                *error = QStringLiteral("refused");
                return false;
            }
            batches.emplace_back();
            for (const SaveQueue::Item& item : batch) {
                batches.back().emplace_back(item.record->id, item.record->level);
                withStored.push_back(item.stored != nullptr);
            }
            return true;
        };
    }
};

} // namespace

TEST(SaveQueue, RefusedSavesWaitInOrderAndAreReadUntilWritten) {
    FakeDatabase db;
    SaveQueue queue(db.writer());
    EXPECT_TRUE(queue.save(character(1, 1)));
    ASSERT_EQ(db.batches.size(), 1u);

    db.up = false;
    EXPECT_FALSE(queue.save(character(1, 2))); // A gives
    EXPECT_FALSE(queue.save(character(2, 7))); // B takes
    EXPECT_FALSE(queue.save(character(1, 3))); // A again: behind B, not merged ahead of it
    EXPECT_FALSE(queue.save(character(1, 4))); // merged with the A just before
    EXPECT_EQ(queue.size(), 3);
    EXPECT_EQ(queue.waitingNames(), QStringList({"C1", "C2"}));
    ASSERT_TRUE(queue.pending(1));
    EXPECT_EQ(queue.pending(1)->level, 4);
    EXPECT_EQ(queue.pending(2)->level, 7);
    EXPECT_FALSE(queue.pending(3));
    // Backing off: a retry before the next try is due writes nothing.
    EXPECT_FALSE(queue.retry());
    EXPECT_GT(queue.nextTryInMs(), 0);

    db.up = true;
    EXPECT_TRUE(queue.flush());
    // One transaction with each character's newest state; A's first save
    // was written before, but not known to be stored after the failures.
    ASSERT_EQ(db.batches.size(), 2u);
    EXPECT_EQ(db.batches[1], (std::vector<std::pair<qint64, int>>{{2, 7}, {1, 4}}));
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_FALSE(queue.pending(1));
    EXPECT_EQ(queue.nextTryInMs(), -1);
}

TEST(SaveQueue, WritesAgainstWhatTheDatabaseHoldsAndForgetsTheDeleted) {
    FakeDatabase db;
    SaveQueue queue(db.writer());
    queue.loaded(character(5, 1));
    EXPECT_TRUE(queue.save(character(5, 2))); // against what was read
    EXPECT_TRUE(queue.save(character(6, 1))); // never read: written whole
    EXPECT_TRUE(queue.save(character(5, 3))); // against the last save
    EXPECT_EQ(db.withStored, (std::vector<bool>{true, false, true}));

    db.up = false;
    EXPECT_FALSE(queue.save(character(7, 1)));
    queue.forget(7);
    EXPECT_TRUE(queue.isEmpty());
}

// Two characters handing an item to and fro through a long outage: the
// queue stays bounded, and what is written at the end is each one's newest
// state, together.
TEST(SaveQueue, ALongOutageKeepsTheQueueBoundedAndWritesTheNewestTogether) {
    FakeDatabase db;
    SaveQueue queue(db.writer());
    db.up = false;
    for (int n = 1; n <= 100000; ++n) {
        queue.save(character(1, 2 * n));
        queue.save(character(2, 2 * n + 1));
        ASSERT_LE(queue.size(), 1025) << "after " << n << " hand-overs";
    }
    EXPECT_EQ(queue.pending(1)->level, 200000);
    EXPECT_EQ(queue.pending(2)->level, 200001);
    db.up = true;
    EXPECT_TRUE(queue.flush());
    ASSERT_EQ(db.batches.size(), 1u);
    EXPECT_EQ(db.batches[0], (std::vector<std::pair<qint64, int>>{{1, 200000}, {2, 200001}}));
}
