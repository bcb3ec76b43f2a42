#include "frontend/Loader_main.h"

#include "frontend/Compiler_run.h"
#include "frontend/Loader_state.h"
#include "frontend/Marked_program.h"
#include "frontend/Preprocessor_helpers.h"
#include "platform/Paths.h"
#include "platform/Text_trim.h"

#include <exception>

namespace lodrel {

namespace {

std::string option_value(const std::string& argument) {
    return trim_controls(std::string_view(argument).substr(2));
}

std::string with_final_separator(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string without_final_separator(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

void fail(const std::string& status) {
    if (!status.empty()) set_status(status);
    mark_failure();
}

// The pipeline's steps; false when it ended early.
bool pipeline_steps() {
    process_pending_messages();
    loader_messages.clear();
    file_table_lines.clear();
    device_name = "18F25K20";

    if (!path_exists(source_path)) {
        fail("Error. No Such File!");
        add_loader_message("File " + source_path + " cannot be found");
        write_loader_error_report();
        return false;
    }
    if (!has_extension(source_path, ".bas") && !has_extension(source_path, ".tvk")) {
        fail("Error. File Type!");
        add_loader_message("Incorrect file type for compiler");
        write_loader_error_report();
        return false;
    }
    source_is_tvk = has_extension(source_path, ".tvk");
    make_writable_and_delete(fil_path);
    process_pending_messages();
    file_table_lines.push_back("\tLIST");
    file_table_lines.push_back(";{");

    if (!build_marked_program_text()) {
        fail("Error!");
        add_loader_message(builder_error_text);
        make_writable_and_delete(bin_path);
        write_loader_error_report();
        return false;
    }
    if (!preprocess_and_find_device(bin_path, marked_program_lines)) {
        make_writable_and_delete(fil_path);
        make_writable_and_delete(bin_path);
        fail("Preprocessor Error!");
        write_loader_error_report();
        return false;
    }
    set_gauge_maximum(1);
    set_gauge_progress(1);
    set_status("Creating File");
    process_pending_messages();
    loaded_file_lines.clear();
    marked_program_lines.clear();
    file_table_lines.push_back(";}");
    const bool table_saved = file_table_lines.save_to_file(fil_path);
    file_table_lines.clear();
    process_pending_messages();
    if (!table_saved) {
        make_writable_and_delete(bin_path);
        fail("");
        add_loader_message("Cannot write the file table " + fil_path);
        write_loader_error_report();
        return false;
    }
    if (run_compiler()) {
        echo_compiler_report();
        return true;
    }
    make_writable_and_delete(fil_path);
    make_writable_and_delete(bin_path);
    fail("");
    write_loader_error_report();
    return false;
}

} // namespace

void read_loader_command_line(const std::vector<std::string>& arguments,
                              const std::string& program_folder, const std::string& current_folder) {
    source_is_tvk = option_h_given = device_found = option_z_given = false;
    includes_folder.clear();
    output_folder.clear();
    std::string given_device;
    for (const std::string& argument : arguments) {
        // An empty argument or a lone "-" selects nothing.
        if (argument.empty() || argument == "-") continue;
        if (argument[0] != '-') {
            source_path = argument;
            continue;
        }
        switch (argument[1]) {
        case 'I':
        case 'i': includes_folder = option_value(argument); break;
        case 'A':
        case 'a': output_folder = option_value(argument); break;
        case 'P':
        case 'p': given_device = option_value(argument); break; // the Device line decides
        case 'H':
        case 'h': option_h_given = true; break;
        case 'Z':
        case 'z': option_z_given = true; break;
        default: break;
        }
    }
    if (option_z_given && !source_path.empty())
        source_path = join_path(without_final_separator(current_folder), source_path);
    install_folder = without_final_separator(program_folder);
    bin_path = replace_extension(source_path, ".bin");
    const bool includes_given = !includes_folder.empty();
    includes_folder =
        includes_given ? with_final_separator(includes_folder) : install_folder + "/includes/";
    output_folder = output_folder.empty() ? without_final_separator(folder_of(source_path))
                                          : with_final_separator(output_folder);
    // The folder the compiler reads its device files from, so that the two never disagree.
    device_files_folder = includes_folder + "qdv/";
    report_path = replace_extension(source_path, ".qer");
    fil_path = replace_extension(source_path, ".fil");
    user_includes_folder = user_profile_folder() + "/TVK/Includes/";
    compiler_exe_name = "zent";
    device_name = given_device;
}

void run_pipeline() {
    try {
        pipeline_steps();
    } catch (const std::exception& fault) {
        fail("Error!");
        add_loader_message("Internal loader error: " + std::string(fault.what()));
        write_loader_error_report();
    } catch (...) {
        fail("Error!");
        add_loader_message("Internal loader error");
        write_loader_error_report();
    }
    file_table_lines.clear();
    marked_program_lines.clear();
    loaded_file_lines.clear();
}

} // namespace lodrel
