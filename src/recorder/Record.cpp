/*
 * Changes the eight sequences of a record in step, so that one index picks out the same sample in
 * each of them. Samples enter and leave only at the end, or all at once in clear. Nothing here
 * checks an index or tests for an empty record; callers do that first, as Recording::trimEnd does.
 */
#include "Record.h"

Sample Record::at(qsizetype i) const
{
    // The reads are unchecked: -1, which lastIndex gives for an empty record, would become a huge
    // index here.
    const auto n = size_t(i);
    return {xPositionList_[n],        yPositionList_[n],        isButtonDownList_[n],
            isShiftPressedList_[n],   isControlPressedList_[n], isOptionPressedList_[n],
            isCommandPressedList_[n], keyPressedList_[n]};
}

void Record::append(const Sample& sample)
{
    // If the fifth push_back throws at 100 samples, the first four sequences go back from 101 to
    // 100, and resizing the others changes nothing.
    const size_t before = xPositionList_.size();
    try {
        xPositionList_.push_back(sample.x);
        yPositionList_.push_back(sample.y);
        isButtonDownList_.push_back(sample.buttonDown);
        isShiftPressedList_.push_back(sample.shift);
        isControlPressedList_.push_back(sample.control);
        isOptionPressedList_.push_back(sample.option);
        isCommandPressedList_.push_back(sample.command);
        keyPressedList_.push_back(sample.key);
    } catch (...) {
        // Shrinking allocates nothing, so the eight lengths are equal again when this throws.
        xPositionList_.resize(before);
        yPositionList_.resize(before);
        isButtonDownList_.resize(before);
        isShiftPressedList_.resize(before);
        isControlPressedList_.resize(before);
        isOptionPressedList_.resize(before);
        isCommandPressedList_.resize(before);
        keyPressedList_.resize(before);
        throw;
    }
}

void Record::removeLast()
{
    xPositionList_.pop_back();
    yPositionList_.pop_back();
    isButtonDownList_.pop_back();
    isShiftPressedList_.pop_back();
    isControlPressedList_.pop_back();
    isOptionPressedList_.pop_back();
    isCommandPressedList_.pop_back();
    keyPressedList_.pop_back();
}

// The record must not be empty, since back() on an empty sequence is undefined.
void Record::setLastButtonUp()
{
    isButtonDownList_.back() = false;
}

void Record::clear()
{
    xPositionList_.clear();
    yPositionList_.clear();
    isButtonDownList_.clear();
    isShiftPressedList_.clear();
    isControlPressedList_.clear();
    isOptionPressedList_.clear();
    isCommandPressedList_.clear();
    keyPressedList_.clear();
}

bool Record::hasEqualLengths() const
{
    const size_t n = xPositionList_.size();
    return yPositionList_.size() == n && isButtonDownList_.size() == n &&
           isShiftPressedList_.size() == n && isControlPressedList_.size() == n &&
           isOptionPressedList_.size() == n && isCommandPressedList_.size() == n &&
           keyPressedList_.size() == n;
}
