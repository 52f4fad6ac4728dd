#pragma once
// The start-up tasks that read the local databases into their models, one table each:
// schema versions (version.db), remembered logins (default.db), settings (property.db) and
// price alerts (myPA.db); with them the schema upgrade and the saving of the versions, and
// the chart templates. Each does all its work inside its run step, on the UI thread.
//
// A table that cannot be read (a damaged file, a row met twice) fails its task and is named
// on stderr; its file is kept untouched and its model starts empty, so nothing of it is
// written over (the models write a table only once it was read).
//
// Threading: UI thread only.

#include <functional>
#include <string>

#include "core/Task.h"

namespace Velmor {
namespace TASK {

// What the loading tasks share: the table they read and how they end.
class LoadTableTask : public OS::Task {
    VELMOR_CLASS_ID(LoadTableTask, OS::Task)
public:
    LoadTableTask(std::string table, std::string file) : table(std::move(table)), file(std::move(file)) {}

    const std::string table;  // "t_rawAccount"
    const std::string file;   // "default.db"

protected:
    // Succeeds when the model took the rows; otherwise says which table could not be read
    // and fails.
    void endLoad(bool accepted);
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

// Brings the chart template store in (it reads its slots from the key store, or writes the
// defaults). The chart engine installs the loading; until then the task only succeeds.
class LoadTemplateConfigTask : public OS::Task {
    VELMOR_CLASS_ID(LoadTemplateConfigTask, OS::Task)
public:
    static std::function<void()>& loader();

protected:
    void run() override;
};

}  // namespace TASK
}  // namespace Velmor
