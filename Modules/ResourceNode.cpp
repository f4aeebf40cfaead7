/*
 * Turns one reply object into a CCloudFolder or CCloudFile. Every member is first read into a
 * plain ResourceFields record. A node is built and filled only when all reads succeeded and
 * resourceType names a folder (1) or a file (2). ReadResourceNodes applies this to each array
 * entry and, for search results, sets the path once the node exists.
 */
#include "Modules/ResourceNode.h"

#include <charconv>

#include "Modules/CloudFile.h"
#include "Modules/CloudFolder.h"

namespace {

constexpr int kTypeFolder = 1;
constexpr int kTypeFile = 2;

// The decimal value of the text's leading digits; 0 without any (or beyond the range of int).
int LeadingDigitsValue(const std::string& text) {
    int value = 0;
    // Parsing stops at the first non-digit and does not skip blanks. On overflow from_chars leaves
    // value at 0. Example: "12abc" gives 12, " 12" gives 0, and "-3" parses to -3 and becomes 0
    // through the check below.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value < 0 ? 0 : value;
}

struct ResourceFields {
    int resourceType = 0;
    std::string resourceId;
    int dirLevel = 0;
    std::string type;
    std::string parentId;
    std::string name;
    std::int64_t size = 0;
    std::int64_t createUid = 0;
    std::string resourceUid;
    std::string createTime;
    std::string updateTime;
    std::string src;
};

bool ReadFields(ReplyValue object, ResourceFields& fields, std::string& badKey) {
    ReplyFields reader(object);
    // Every member is read even after one fails; the reader keeps only the first bad key, and
    // fields read after it are still filled.
    reader.Int32("resourceType", fields.resourceType)
        .Text("resourceId", fields.resourceId)
        .Int32("dirLevel", fields.dirLevel)
        .Text("type", fields.type)
        .Text("parentId", fields.parentId)
        .Text("name", fields.name)
        .Size("size", fields.size)
        .Int64("createUid", fields.createUid)
        .Text("resourceUid", fields.resourceUid)
        .Text("createTime", fields.createTime)
        .Text("updateTime", fields.updateTime)
        .Text("src", fields.src);
    badKey = reader.BadKey();
    return reader.Ok();
}

}  // namespace

bool ReadResourceNode(ReplyValue object, CloudResourcePtr& node, std::string& badKey) {
    // The node is cleared first, so every false return and every unknown resourceType leave a null
    // node.
    node.reset();
    ResourceFields fields;
    if (!ReadFields(object, fields, badKey)) {
        return false;
    }
    if (fields.resourceType == kTypeFolder) {
        auto folder = std::make_shared<CCloudFolder>(fields.resourceId);
        folder->SetDirLevel(fields.dirLevel);
        node = folder;
    } else if (fields.resourceType == kTypeFile) {
        auto file = std::make_shared<CCloudFile>(fields.resourceId);
        file->SetFileType(LeadingDigitsValue(fields.type));
        node = file;
    } else {
        return true;
    }
    node->SetParentId(std::move(fields.parentId));
    node->SetName(std::move(fields.name));
    node->SetSize(fields.size);
    // The 64-bit uid keeps only its low 32 bits. Example: 4294967296 becomes 0 and 4294967295
    // becomes -1.
    node->SetCreateUid(static_cast<std::int32_t>(static_cast<std::uint32_t>(fields.createUid)));
    node->SetResourceUid(std::move(fields.resourceUid));
    node->SetCreateTime(std::move(fields.createTime));
    node->SetUpdateTime(std::move(fields.updateTime));
    node->SetSrc(std::move(fields.src));
    node->SetType(std::move(fields.type));
    return true;
}

bool ReadResourceNodes(ReplyValue list, bool withPath, std::vector<CloudResourcePtr>& nodes,
                       std::string& badKey) {
    // A list that is not an array has Size 0, so nothing is read and the result is true.
    nodes.reserve(nodes.size() + list.Size());
    for (unsigned i = 0; i < list.Size(); ++i) {
        const ReplyValue entry = list.At(i);
        CloudResourcePtr node;
        if (!ReadResourceNode(entry, node, badKey)) {
            // Nodes already appended stay in the vector when a later entry fails.
            return false;
        }
        if (!node) {
            continue;
        }
        if (withPath) {
            std::string path;
            // An absent path reads as empty, so the node's path is the root name alone.
            if (!entry.Member("path").ReadText(path)) {
                badKey = "path";
                return false;
            }
            node->SetPath(kRootFolderName + path);
        }
        nodes.push_back(std::move(node));
    }
    return true;
}
