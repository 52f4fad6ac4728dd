#pragma once
// The start-up tasks that read the local databases into their models, one table each:
// schema versions (version.db), remembered logins (default.db), settings (property.db) and
// price alerts (myPA.db); with them the schema upgrade and the saving of the versions, and
// the chart templates. Each does all its work inside its run step, on the UI thread.
//
// A table that cannot be read (a damaged file, a row met twice, a file busy or locked past
// the time-out) fails its task and is named on stderr; its file is kept untouched here (the
// start-up sets a damaged one aside and makes it anew) and its model starts empty, so
// nothing of it is written over (the models write a table only once it was read). The task
// tells whether the file itself is damaged (it will fail the same way at every start) or
// could merely not be read this time.
//
// Threading: UI thread only.

#include <functional>
#include <string>

#include "core/Task.h"
#include "store/RecordTable.h"

namespace Velmor {
namespace TASK {

// What the loading tasks share: the table they read and how they end.
class LoadTableTask : public OS::Task {
    VELMOR_CLASS_ID(LoadTableTask, OS::Task)
public:
    LoadTableTask(std::string table, std::string file) : table(std::move(table)), file(std::move(file)) {}

    const std::string table;  // "t_rawAccount"
    const std::string file;   // "default.db"

    // After a failed load: the file cannot be read whatever happens (not a database, a
    // corrupt page, a table without its columns, rows the model refuses, a folder in its
    // place, a file the user may not read).
    bool isDamaged() const { return damaged_; }

protected:
    // Succeeds when the model took the rows; otherwise says which table could not be read
    // and why, and fails. `readFailure` is the query's: None when the rows were read but
    // the model refused them.
    void endLoad(bool accepted, DB::RecordTable::ReadFailure readFailure);

private:
    bool damaged_ = false;
};

class LoadRawVersionTask : public LoadTableTask {
    VELMOR_CLASS_ID(LoadRawVersionTask, LoadTableTask)
public:
    LoadRawVersionTask();

protected:
    void run() override;
};

// Brings the versioned tables to this program's versions (price_unit of t_priceAlert).
class UpgradeDbVersionTask : public OS::Task {
    VELMOR_CLASS_ID(UpgradeDbVersionTask, OS::Task)
protected:
    void run() override;
};

// Records the versions of the versioned tables in version.db.
class SaveDbVersionTask : public OS::Task {
    VELMOR_CLASS_ID(SaveDbVersionTask, OS::Task)
protected:
    void run() override;
};

// The remembered logins; the accounts they name join the account list (not logged in).
class LoadRawAccountTask : public LoadTableTask {
    VELMOR_CLASS_ID(LoadRawAccountTask, LoadTableTask)
public:
    LoadRawAccountTask();

protected:
    void run() override;
};

class LoadRawPropertyTask : public LoadTableTask {
    VELMOR_CLASS_ID(LoadRawPropertyTask, LoadTableTask)
public:
    LoadRawPropertyTask();

protected:
    void run() override;
};

class LoadRawPriceAlertTask : public LoadTableTask {
    VELMOR_CLASS_ID(LoadRawPriceAlertTask, LoadTableTask)
public:
    LoadRawPriceAlertTask();

protected:
    void run() override;
};

// Brings the chart template store in (it reads its slots from the key store, config.db, or
// writes the defaults); a store already in succeeds at once. A damaged key store fails the
// task as a damaged table does, before the store comes in: every template save would fail in
// it, at every start. One that could not be read now (another program took it) fails it as a
// busy table does, and the start reads it again once the file is let go.
class LoadTemplateConfigTask : public LoadTableTask {
    VELMOR_CLASS_ID(LoadTemplateConfigTask, LoadTableTask)
public:
    LoadTemplateConfigTask();

protected:
    void run() override;
};

}  // namespace TASK
}  // namespace Velmor
