/*
 * Builds one message from several sentences, closing an unfinished one with a period first.
 */
#include "docmessages.h"

void AppendSentence(std::string& text, const char* sentence)
{
    if (!text.empty() && text.back() != '.')
        text += '.';
    if (!text.empty())
        text += ' ';
    if (sentence)
        text += sentence;
}
